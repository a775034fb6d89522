#include "SphereSweep.h"

#include <cmath>

SphereSweep::SphereSweep(double detailLevel)
{
    const double detail = detailLevel >= 1 ? std::fmin(detailLevel, maxDetail) : 1.0;
    stepRad = 1.57 / detail;

    // Both angles are accumulated by addition and tested against 6.28: the
    // strips end at the first meridian angle >= 6.28, the pairs at the last
    // latitude <= 6.28. The tables run up to that first angle >= 6.28.
    cosines.push_back(1.0);
    sines.push_back(0.0);
    double angle = 0;
    while (angle < 6.28) {
        angle += stepRad;
        cosines.push_back(std::cos(angle));
        sines.push_back(std::sin(angle));
    }
    stripCount = int(cosines.size()) - 1;
    pairCount = angle <= 6.28 ? stripCount + 1 : stripCount;
}
