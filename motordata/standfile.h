#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QByteArray;

namespace motordata {

// The four characteristics the motor model takes as cubics of the PWM duty, in the
// order the panel shows them.
enum class Quantity { Lift, Torque, PropSpeed, Power };
constexpr int quantityCount = 4;

// Newtons per kilogram of lift: the motor model's own constant (it multiplies kilograms of
// lift by 9.8 whatever the gravity setting), so a thrust measured in newtons and divided by it
// flies with the very force the stand measured.
constexpr double newtonsPerKgOfLift = 9.8;

const char* polyName(Quantity q);            // record member: "liftPoly", "torquePoly", ...
const char* quantityName(Quantity q);        // in messages: "lift", "torque", "propeller speed", "power"
const char* russianQuantityName(Quantity q); // the same in the window's messages
const char* unitName(Quantity q);            // the model's unit: "kg", "N·m", "rad/s", "W"

// One quantity's measurements, converted to the model's unit.
struct Series {
    Quantity quantity;
    QString source;            // the column(s) it came from: "thrust_g", "voltage_V·current_A"
    std::vector<double> duty;  // PWM duty as a fraction, 0 … 1
    std::vector<double> value; // in unitName(quantity)
};

struct StandData {
    std::vector<Series> series; // in Quantity order, only the quantities the file has
    QStringList ignoredColumns; // header names that are none of ours, kept in file order
};

// A thrust-stand CSV: a header naming `duty` and any of thrust_kg | thrust_g | thrust_N,
// torque_Nm, rpm | rad_s, power_W | voltage_V with current_A; one row per measurement.
// Blank lines and lines starting with '#' are skipped; an empty cell is a quantity not
// measured at that duty. `name` is used in messages. Returns an empty string, or the
// problem as "NAME:LINE: what"; `out` is left as it was on a problem.
// The messages speak English for the runner, Russian for the window.
enum class Language { English, Russian };
QString parseStand(
    const QByteArray& text, const QString& name, StandData& out, Language language = Language::English);
QString readStandFile(const QString& path, StandData& out, Language language = Language::English);

} // namespace motordata
