#pragma once

namespace tv {

// Asks for the auto-stop minutes (0 to 180; 0 turns the countdown off).
void presentMinutesDialog();

}  // namespace tv
