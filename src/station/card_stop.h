#pragma once
// The stop key for the card (Shift-F8): "Q" to each fitted axis wherever the station
// reads keys. A run from the PC then ends as its stop keys end it, and the loop that
// reads keys next says that the card was stopped.

#include <string_view>

#include "station/station.h"

namespace tqr {

// What the station says once the card was stopped.
inline constexpr std::string_view kCardStoppedText = "CARD STOPPED";

// From now on Shift-F8 stops the card wherever the station reads keys; the station
// never reads the key itself.
void TakeCardStopKey(Station& st);
// "Q" to each axis the card search found, or to both when it found none (a card that
// did not answer then may still be there); an axis still moving loses its position, a
// run at a break or a hold ends; notes that the card was stopped.
void StopCard(Station& st);
// Whether the card was stopped since the last call; the caller says so.
bool CardWasStopped(Station& st);

}  // namespace tqr
