/*
 * Appending a table to itself is skipped, since it would double its entries.
 */
#include "ventari/Accelerators.h"

namespace Ventari {
void AppendAccelerators(HACCEL target, HACCEL source)
{
    if (target && source && target != source)
        target->Append(*source);
}
} // namespace Ventari
