#include "Client/Toolkit/Press/EventTriggers.h"
