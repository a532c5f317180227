// Resource identifiers shared by backdrop's resource script and the code that names them.
#pragma once

// The built-in picture: a bitmap resource, chosen by this number on the command line.
#define BackdropPictureId 101
