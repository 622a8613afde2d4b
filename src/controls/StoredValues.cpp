// Stored check-box states and widths.

#include "StoredValues.h"

#include "text/NumberText.h"

// Both functions use only the number a text begins with; a state outside 0 to 2 falls to the
// default, then to 0.
int storedCheckValue(const QString& stored, const QString& defaultValue)
{
    std::optional<qint64> value = DecimalNumber::leading(stored).roundedHalfEven(0, 2);
    if (!value)
        value = DecimalNumber::leading(defaultValue).roundedHalfEven(0, 2);
    return int(value.value_or(0));
}

QString storedNumberText(const QString& stored)
{
    return DecimalNumber::leading(stored).text();
}
