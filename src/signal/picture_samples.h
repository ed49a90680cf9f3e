// The samples of a drawn picture and the settings it was drawn with: the
// names the saving code has always used for the picture (signal/picture.h).
#pragma once

#include "signal/picture.h"

using PictureSettings = ScopeSettings;
using PictureSamples = Picture;
