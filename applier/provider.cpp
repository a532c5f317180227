// The provider's built-in settings.
#include "applier.h"

const char ProviderStartPage[] = "http://www.example.com";
const char ProviderMailDomain[] = "example.com";
