/*
 * Destroying an object requires that InUse() be false by then.
 */
#include "bsmmesh/bsm_base.h"

bsm_base::~bsm_base()
{
    TAV_ASSERT_TEXT(!InUse(), "InUse() == 0");
}
