#pragma once

// `vintorel-sim envelope --span FROM:TO:STEP --height FROM:TO:STEP [--set NAME=VALUE …]
// [--image FILE.png --field power|tension|voltage --size WxH]`: where the tethered craft can hold
// station, as CSV on standard output, and optionally as a heat map. Takes argc and argv as main()
// does, the program first, then "envelope"; creates the application object itself (an offscreen
// QApplication when an image is asked for). Returns the exit status: 0, 2 on bad input (one line on
// standard error, nothing else written), 1 when output fails.
int runEnvelope(int argc, char* argv[]);
