#include "pages_edition.h"
