#include "planes/Aircraft.h"

Aircraft::Aircraft() = default;
