#pragma once
// Channels the chart and limit tests use, one of each kind.

namespace korvenix::testing {

inline constexpr int kCounter = 0;     // CMD_CNT (count), power, an integer
inline constexpr int kSa2V = 19;       // SA2_V (V), power, two decimals
inline constexpr int kBus = 24;        // 5VBUS_V (V), power, 0.005317 x, two decimals
inline constexpr int kMonitor = 83;    // SYS_5V_VMON (V), telemetry, raw, two decimals
inline constexpr int kCommands = 120;  // CMD_CNT of the telemetry packet, an integer

}  // namespace korvenix::testing
