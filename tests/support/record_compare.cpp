/*
 * Reads each member of both records as a double and compares bytes, so 0.0 and -0.0 count as
 * different.
 */
#include "record_compare.h"

#include "fields.h"

#include <cstring>

namespace testkit {

QStringList differingFields(const SimState& a, const SimState& b)
{
    QStringList names;
    for (const Field& f : stateFields()) {
        const double x = f.get(a), y = f.get(b);
        if (std::memcmp(&x, &y, sizeof x) != 0)
            names << f.name;
    }
    return names;
}

} // namespace testkit
