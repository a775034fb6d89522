#pragma once

#include "HeatMap.h"
#include "station_envelope.h"

// The envelope as a heat map of one field, infeasible positions marked.
HeatGrid envelopeGrid(const tether::Envelope& envelope, tether::EnvelopeField field);
