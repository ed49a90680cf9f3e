// Which language the interface speaks.
//
// The program's texts come from the catalogues of the text domain "wavepkg"
// (English and Turkish). Its source texts are a mix of Turkish and English,
// so a user whose languages have no catalogue would see that mix beside the
// toolkit's texts in a third language. Such a user gets English instead, the
// toolkit's texts included, so that the whole window speaks one language.
// The C locale keeps the source texts, as gettext defines it.
//
// GTK main thread, at start-up, before the toolkit is initialised and before
// any other thread runs (it sets LANGUAGE in the environment).
#pragma once

#include <functional>
#include <string>

// The value LANGUAGE must take, or "" to leave it as it is.
//
// `language` is LANGUAGE (null or "" when unset); `user_locale` the locale
// the user asked for messages; `locale_in_force` whether the C library could
// set that locale (when not, the program runs in C.UTF-8, where only LANGUAGE
// can bring a translation). `has_catalogue` says whether a language name
// (as it appears in LANGUAGE or a locale name) has a "wavepkg" catalogue.
//
// The first of the user's languages that has a catalogue is used; when one
// that comes before it has none, that one alone. When none has one, "en".
// A C locale, or "C" in the list before any language with a catalogue, keeps
// the source texts.
std::string interface_language(const char* language, const std::string& user_locale, bool locale_in_force,
                               const std::function<bool(const std::string&)>& has_catalogue);

// Whether `locale_dir` holds a "wavepkg" catalogue for `language`, under any
// of the names gettext tries for it (de_DE.UTF-8@euro, de_DE, de, ...).
bool has_wavepkg_catalogue(const std::string& locale_dir, const std::string& language);

// Adopts the user's locale for the C library (C.UTF-8 when the system lacks
// it, so that texts stay UTF-8 and LANGUAGE still counts) and sets LANGUAGE
// as interface_language says, for catalogues under `locale_dir`. The toolkit
// must then be told not to set the locale again (gtk_disable_setlocale).
void adopt_user_language(const char* locale_dir);
