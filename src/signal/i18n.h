// Interface texts go through the message catalogue of the text domain
// "wavepkg"; xgettext extracts the strings marked with _() and N_().
#pragma once

#include <libintl.h>

#define ONDULO_TEXT_DOMAIN "wavepkg"
#define _(s) dgettext(ONDULO_TEXT_DOMAIN, s)
#define N_(s) (s)
