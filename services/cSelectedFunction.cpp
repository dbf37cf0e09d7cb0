#include "services/cSelectedFunction.h"

cSelectedFunction& cSelectedFunction::sharedModel()
{
    // Never destroyed: late readers during shutdown still find it.
    static cSelectedFunction* const instance = new cSelectedFunction;
    return *instance;
}
