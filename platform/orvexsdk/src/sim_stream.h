#pragma once

// Live streams of the simulated devices (ORVEX_GetStreamUrl, ORVEX_RealPlayByUrl, ORVEX_StopRealPlay,
// ORVEX_SetPlayDecodeVideoCB): what the rest of the stand-in needs of them.

namespace orvexsim {

// Ends every open stream and closes its play handle; once it returns no decode callback runs any more.
// The caller must not hold the state lock.
void stopAllPlays();

} // namespace orvexsim
