/*
 * Cuts prefix and suffix off the typed text, reads the rest in the box's locale, and rewrites it
 * only when the number is out of bounds.
 */
#include "studio/bounded_spin_box.h"

#include <algorithm>

namespace kovrel::studio {

void BoundedSpinBox::fixup(QString& input) const
{
    QString number = input;
    if (!prefix().isEmpty() && number.startsWith(prefix()))
        number.remove(0, prefix().size());
    if (!suffix().isEmpty() && number.endsWith(suffix()))
        number.chop(suffix().size());
    bool ok = false;
    const qlonglong typed = locale().toLongLong(number.trimmed(), &ok);
    // Text that is no number, or too long for qlonglong, leaves ok false.
    if (!ok || (typed >= minimum() && typed <= maximum())) {
        QSpinBox::fixup(input);
        return;
    }
    const int taken = int(std::clamp<qlonglong>(typed, minimum(), maximum()));
    input = textFromValue(taken);
    // Narrowed to fit the signal's int: 3000000000 typed is reported as 2147483647.
    emit out_of_bounds(int(std::clamp<qlonglong>(typed, INT_MIN, INT_MAX)), taken);
}

} // namespace kovrel::studio
