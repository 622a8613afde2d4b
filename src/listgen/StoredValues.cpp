// Stored check-box states and widths.

#include "StoredValues.h"

#include "Misc.h"

#include <cmath>

// Turns stored text into a check state from 0 to 2, or into number text of at most 15 digits.
int storedCheckValue(const QString& stored, const QString& defaultValue)
{
    double value = std::nearbyint(leadingNumber(stored)); // half to even
    // 2.5 rounds to 2 and passes; 2.6 gives 3 and takes the default.
    if (!(value >= 0.0 && value <= 2.0))
        value = std::nearbyint(leadingNumber(defaultValue));
    return (value >= 0.0 && value <= 2.0) ? int(value) : 0;
}

QString storedNumberText(const QString& stored)
{
    double value = leadingNumber(stored);
    if (value == 0.0)
        value = 0.0; // no "-0"
    return QString::number(value, 'g', 15);
}
