#include "RPCriticalSection.h"
