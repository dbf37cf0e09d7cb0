#include "photos-extension/SharedStores.h"

// Function-local statics: made once, also when the first use comes from a worker thread.

storeVarOrigImage& storeVarOrigImage::sharedInstance()
{
    static storeVarOrigImage store;
    return store;
}

storeVarEditedImage& storeVarEditedImage::sharedInstance()
{
    static storeVarEditedImage store;
    return store;
}

storeVarFilter& storeVarFilter::sharedInstance()
{
    static storeVarFilter store;
    return store;
}
