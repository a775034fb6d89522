/*
 * Gives each guard site the fixed word that reports print for it; Count and values outside the
 * enum give "?".
 */
#include "guards.h"

namespace guard {

const char* siteName(Site site)
{
    switch (site) {
    case Site::Motors:
        return "motors";
    case Site::Motion:
        return "motion";
    case Site::Cable:
        return "cable";
    case Site::Binding:
        return "binding";
    case Site::Command:
        return "command";
    case Site::Battery:
        return "battery";
    case Site::Count:
        break;
    }
    return "?";
}

} // namespace guard
