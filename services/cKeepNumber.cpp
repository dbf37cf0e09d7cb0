/*
 * Gives the one running-number holder, created on first use and never freed.
 */
#include "services/cKeepNumber.h"

cKeepNumber& cKeepNumber::sharedNumber()
{
    static cKeepNumber* const instance = new cKeepNumber;
    return *instance;
}
