#include "windsamples.h"

#include "complaint.h"
#include "flight.h"
#include "flightcsv.h"
#include "wind.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* command = "wind";

// A finite number at least `lowest`, or false.
bool readNumber(const QString& text, double lowest, double& out)
{
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out) && out >= lowest;
}

} // namespace

int runWindSamples(const QStringList& arguments, std::FILE* out)
{
    const auto refuse
        = [](const QString& problem) { return runner::complain(command, problem, runner::badInput); };
    RunPlan plan;
    double height = 10, seconds = 60;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        if (i + 1 >= arguments.size())
            return refuse(QStringLiteral("%1 needs a value").arg(option));
        const QString value = arguments[++i];
        if (option == QLatin1String("--height")) {
            if (!readNumber(value, 0, height))
                return refuse(QStringLiteral("--height %1: expected a height of at least 0 m").arg(value));
        } else if (option == QLatin1String("--seconds")) {
            if (!readNumber(value, 0, seconds) || seconds > 1e7)
                return refuse(QStringLiteral("--seconds %1: expected 0 … 10000000 s").arg(value));
        } else if (option == QLatin1String("--set")) {
            const int eq = value.indexOf('=');
            if (eq <= 0)
                return refuse(QStringLiteral("--set %1: expected NAME=VALUE").arg(value));
            plan.settings.push_back({value.left(eq), value.mid(eq + 1), false, QStringLiteral("--set")});
        } else {
            return refuse(
                QStringLiteral("unknown option %1 (wind takes --height, --seconds and --set)").arg(option));
        }
    }

    Flight flight;
    const QString problem = flight.start(plan);
    if (!problem.isEmpty())
        return refuse(problem);
    SimState s = flight.state();
    s.windEnabled = true;
    s.positionX = 0;
    s.positionY = 0;
    s.positionZ = height;
    s.velocityX = s.velocityY = s.velocityZ = 0;
    const int hz = s.physicsRate;
    const long long rows = std::llround(seconds * hz);

    std::string text = "time,u,v,w\n";
    for (long long k = 0; k < rows; ++k) {
        stepWind(s);
        appendNumber(text, double(k) / hz);
        for (double v : {s.windX, s.windY, s.windZ}) {
            text += ',';
            appendNumber(text, v);
        }
        text += '\n';
        s.flightTime = s.flightTime.addMSecs(1000 / hz);
        if (text.size() > (1 << 16) || k + 1 == rows) {
            // The header goes out with the first block, or alone when there are no rows.
            if (std::fwrite(text.data(), 1, text.size(), out) != text.size())
                return runner::complain(
                    command, QStringLiteral("cannot write the CSV to standard output"), runner::outputFailed);
            text.clear();
        }
    }
    if ((rows == 0 && std::fwrite(text.data(), 1, text.size(), out) != text.size()) || std::fflush(out) != 0
        || std::ferror(out))
        return runner::complain(
            command, QStringLiteral("cannot write the CSV to standard output"), runner::outputFailed);
    return 0;
}
