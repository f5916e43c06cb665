/*
 * Describes every channel in one constant table, where a row's position in the array is its
 * channel index; the trailing comments number the rows. Each row is built either by Same, which
 * gives the conversion slots fu3 and fu4 one conversion, or by PerUnit, which gives them
 * separately. The other fields are name, unit, a type byte (6 or 14 here), a position, a field
 * width and a display format. FindChannel reads text first as a decimal index, then as an exact
 * name, and refuses a name that several rows share. ChannelCaption and ChannelsNamed read rows
 * through ChannelAt.
 */
#include "decoding/channel_table.h"

#include <charconv>

namespace korvenix {
namespace {

// Short names for the enumerators, so each row below can write kU16 or kFixed2 and stay on one
// line.
constexpr FieldWidth kU8 = FieldWidth::kU8;
constexpr FieldWidth kU16 = FieldWidth::kU16;
constexpr FieldWidth kU32 = FieldWidth::kU32;
constexpr DisplayFormat kInteger = DisplayFormat::kInteger;
constexpr DisplayFormat kFixed2 = DisplayFormat::kFixed2;

// A Conversion holds three coefficients; kRaw is the same triple that Scale(1) gives, with the
// middle and last left zero.
constexpr Conversion kRaw{1, 0, 0};
// Scale fills only the first coefficient: Scale(0.01368) is {0.01368, 0, 0}.
constexpr Conversion Scale(double c) {
  return {c, 0, 0};
}
// Linear puts its arguments in the first and last coefficient and keeps the middle one zero, so
// Linear(0.0148, -0.561) equals Quadratic(0.0148, 0, -0.561); every row thus fits the one
// three-coefficient form.
constexpr Conversion Linear(double c, double k) {
  return {c, 0, k};
}
// Quadratic sets all three in the order given; with b = 0 it is exactly Linear(a, k), and with b =
// k = 0 exactly Scale(a).
constexpr Conversion Quadratic(double a, double b, double k) {
  return {a, b, k};
}

// Builds a row whose fu3 and fu4 conversions are the same, so changing the conversion here changes
// both. The braces fill Channel's members in declaration order, so the argument order must follow
// that order.
constexpr Channel Same(std::string_view name, std::string_view unit, std::uint8_t type,
                       int position, FieldWidth width, Conversion conversion,
                       DisplayFormat display) {
  return {name, unit, type, position, width, conversion, conversion, display};
}

// Builds a row whose fu3 and fu4 conversions differ, as for channels 32 to 39 and 46; both
// conversions are passed explicitly, so neither slot takes a value from the other.
constexpr Channel PerUnit(std::string_view name, std::string_view unit, std::uint8_t type,
                          int position, FieldWidth width, Conversion fu3, Conversion fu4,
                          DisplayFormat display) {
  return {name, unit, type, position, width, fu3, fu4, display};
}

}  // namespace

// clang-format off
const std::array<Channel, kChannelCount> kChannelTable = {{
    Same("CMD_CNT", "count", 6, 29, kU16, kRaw, kInteger),  // 0
    Same("INV_CMD_CNT", "count", 6, 31, kU8, kRaw, kInteger),  // 1
    Same("LAST_CMD_ID", "cmd", 6, 32, kU8, kRaw, kInteger),  // 2
    Same("CDH_BYTES_TX", "bytes", 6, 33, kU32, kRaw, kInteger),  // 3
    Same("CDH_BYTES_RX", "bytes", 6, 37, kU32, kRaw, kInteger),  // 4
    Same("CDH_PKTS_RX", "bytes", 6, 41, kU16, kRaw, kInteger),  // 5
    Same("CDH_INV_PK_RX", "packets", 6, 43, kU8, kRaw, kInteger),  // 6
    Same("BYTES_TX", "bytes", 6, 44, kU32, kRaw, kInteger),  // 7
    Same("BYTES_RX", "bytes", 6, 48, kU32, kRaw, kInteger),  // 8
    Same("PKTS_SENT", "packets", 6, 52, kU16, kRaw, kInteger),  // 9
    Same("PKTS_RX", "packets", 6, 54, kU16, kRaw, kInteger),  // 10
    Same("INV_PKT_RX", "packets", 6, 56, kU16, kRaw, kInteger),  // 11
    Same("CRC_FAILS", "count", 6, 58, kU16, kRaw, kInteger),  // 12
    Same("STATUS", "none", 6, 60, kU16, kRaw, kInteger),  // 13
    Same("EPS_RESET_FL", "none", 6, 62, kU16, kRaw, kInteger),  // 14
    Same("EPS_WDT", "Hours", 6, 64, kU16, Scale(0.011805556), kFixed2),  // 15
    Same("SA1_BOOST_V", "V", 6, 66, kU16, Scale(0.01368), kFixed2),  // 16
    Same("SA1_V", "V", 6, 68, kU16, Linear(0.0148, -0.561), kFixed2),  // 17
    Same("SA2_BOOST_V", "V", 6, 70, kU16, Scale(0.01368), kFixed2),  // 18
    Same("SA2_V", "V", 6, 72, kU16, Linear(0.0148, -0.561), kFixed2),  // 19
    Same("SA3_V", "V", 6, 74, kU16, Linear(0.0148, -0.561), kFixed2),  // 20
    Same("SA3_BOOST_V", "V", 6, 76, kU16, Scale(0.01368), kFixed2),  // 21
    Same("BATT2_TEMP", "C", 6, 78, kU16, Linear(0.763662618, -273), kFixed2),  // 22
    Same("BATT1_TEMP", "C", 6, 80, kU16, Linear(0.763662618, -273), kFixed2),  // 23
    Same("5VBUS_V", "V", 6, 82, kU16, Scale(0.005317), kFixed2),  // 24
    Same("33VBUS_V", "V", 6, 84, kU16, Scale(0.005317), kFixed2),  // 25
    Same("VBATT2_V", "V", 6, 86, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 26
    Same("VBATT_V", "V", 6, 88, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 27
    Same("VBATT1_V", "V", 6, 90, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 28
    Same("33VBUS_TEMP", "C", 6, 92, kU16, Linear(0.5776, -238.85), kFixed2),  // 29
    Same("5VBUS_TEMP", "C", 6, 94, kU16, Linear(0.5776, -238.85), kFixed2),  // 30
    Same("33VEPS_V", "V", 6, 96, kU16, Scale(0.005317), kFixed2),  // 31
    PerUnit("SA1_I", "mA", 6, 98, kU16, Linear(0.699272, -0.586246), Linear(0.700756, -0.529805), kFixed2),  // 32
    PerUnit("SA2_I", "mA", 6, 100, kU16, Linear(0.699272, -0.586246), Linear(0.700756, -0.529805), kFixed2),  // 33
    PerUnit("SA3_I", "mA", 6, 102, kU16, Linear(0.699272, -0.586246), Linear(0.700756, -0.529805), kFixed2),  // 34
    PerUnit("DISCHARGE_I", "mA", 6, 104, kU16, Linear(1.723288, 0.451777), Linear(1.740441, -5.777885), kFixed2),  // 35
    PerUnit("CHARGE_I", "mA", 6, 106, kU16, Linear(1.723288, 0.451777), Linear(1.740441, -5.777885), kFixed2),  // 36
    PerUnit("33VBUS_I", "mA", 6, 108, kU16, Linear(1.107836, -0.557554), Quadratic(1.03209, 0.002227, 1.776704), kFixed2),  // 37
    PerUnit("VBATT1_I", "mA", 6, 110, kU16, Linear(1.734936, -0.909002), Linear(1.741484, -5.896514), kFixed2),  // 38
    PerUnit("VBATT2_I", "mA", 6, 112, kU16, Linear(-1.592742, 0.698943), Linear(0.691289, -2.513771), kFixed2),  // 39
    Same("SA_Ym_TEMP", "C", 6, 114, kU16, Scale(0.7661), kFixed2),  // 40
    Same("SA_Zp_TEMP", "C", 6, 116, kU16, Scale(0.7661), kFixed2),  // 41
    Same("SA_Zm_TEMP", "C", 6, 118, kU16, Scale(0.7661), kFixed2),  // 42
    Same("SA_Xp_TEMP", "C", 6, 120, kU16, Scale(0.7661), kFixed2),  // 43
    Same("SA_Yp_TEMP", "C", 6, 122, kU16, Scale(0.7661), kFixed2),  // 44
    Same("33VEPS_I", "mA", 6, 124, kU16, Scale(0.035413769), kFixed2),  // 45
    PerUnit("5VBUS_I", "mA", 6, 126, kU16, Quadratic(0.933127, 0.001635, -2.301593), Quadratic(0.94237, 0.001365, -2.437741), kFixed2),  // 46
    Same("HIST_SA_1_P_1", "W", 6, 128, kU16, Scale(0.00015362), kFixed2),  // 47
    Same("HIST_SA_1_P_2", "W", 6, 130, kU16, Scale(0.00015362), kFixed2),  // 48
    Same("HIST_SA_1_P_3", "W", 6, 132, kU16, Scale(0.00015362), kFixed2),  // 49
    Same("HIST_SA_1_P_4", "W", 6, 134, kU16, Scale(0.00015362), kFixed2),  // 50
    Same("HIST_SA_1_P_5", "W", 6, 136, kU16, Scale(0.00015362), kFixed2),  // 51
    Same("HIST_SA_1_P_6", "W", 6, 138, kU16, Scale(0.00015362), kFixed2),  // 52
    Same("HIST_SA_2_P_1", "W", 6, 140, kU16, Scale(0.00015362), kFixed2),  // 53
    Same("HIST_SA_2_P_2", "W", 6, 142, kU16, Scale(0.00015362), kFixed2),  // 54
    Same("HIST_SA_2_P_3", "W", 6, 144, kU16, Scale(0.00015362), kFixed2),  // 55
    Same("HIST_SA_2_P_4", "W", 6, 146, kU16, Scale(0.00015362), kFixed2),  // 56
    Same("HIST_SA_2_P_5", "W", 6, 148, kU16, Scale(0.00015362), kFixed2),  // 57
    Same("HIST_SA_2_P_6", "W", 6, 150, kU16, Scale(0.00015362), kFixed2),  // 58
    Same("HIST_SA_3_P_1", "W", 6, 152, kU16, Scale(0.00015362), kFixed2),  // 59
    Same("HIST_SA_3_P_2", "W", 6, 154, kU16, Scale(0.00015362), kFixed2),  // 60
    Same("HIST_SA_3_P_3", "W", 6, 156, kU16, Scale(0.00015362), kFixed2),  // 61
    Same("HIST_SA_3_P_4", "W", 6, 158, kU16, Scale(0.00015362), kFixed2),  // 62
    Same("HIST_SA_3_P_5", "W", 6, 160, kU16, Scale(0.00015362), kFixed2),  // 63
    Same("HIST_SA_3_P_6", "W", 6, 162, kU16, Scale(0.00015362), kFixed2),  // 64
    Same("HIST_BATT_V_1", "V", 6, 164, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 65
    Same("HIST_BATT_V_2", "V", 6, 166, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 66
    Same("HIST_BATT_V_3", "V", 6, 168, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 67
    Same("HIST_BATT_V_4", "V", 6, 170, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 68
    Same("HIST_BATT_V_5", "V", 6, 172, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 69
    Same("HIST_BATT_V_6", "V", 6, 174, kU16, Quadratic(0.0144, -0.000001, -0.0008), kFixed2),  // 70
    Same("HIST_BATT_I_1", "mA", 6, 176, kU16, Linear(1.9631, -64333), kFixed2),  // 71
    Same("HIST_BATT_I_2", "mA", 6, 178, kU16, Linear(1.9631, -64333), kFixed2),  // 72
    Same("HIST_BATT_I_3", "mA", 6, 180, kU16, Linear(1.9631, -64333), kFixed2),  // 73
    Same("HIST_BATT_I_4", "mA", 6, 182, kU16, Linear(1.9631, -64333), kFixed2),  // 74
    Same("HIST_BATT_I_5", "mA", 6, 184, kU16, Linear(1.9631, -64333), kFixed2),  // 75
    Same("HIST_BATT_I_6", "mA", 6, 186, kU16, Linear(1.9631, -64333), kFixed2),  // 76
    Same("PIC_RES_FLAGS", "", 14, 40, kU16, kRaw, kInteger),  // 77
    Same("SYS_OS_IDLE", "ticks", 14, 42, kU32, kRaw, kInteger),  // 78
    Same("SYS_OS_PRCT", "%", 14, 46, kU8, kRaw, kInteger),  // 79
    Same("SYS_SM_OS_PRCT", "%", 14, 47, kU8, kRaw, kInteger),  // 80
    Same("SYS_PKT_IN_USE", "", 14, 48, kU8, kRaw, kInteger),  // 81
    Same("SYS_PKT_MAXUSE", "", 14, 49, kU8, kRaw, kInteger),  // 82
    Same("SYS_5V_VMON", "V", 14, 50, kU16, kRaw, kFixed2),  // 83
    Same("SYS_HV_MON", "V", 14, 52, kU16, kRaw, kFixed2),  // 84
    Same("SYS_FIRE_TEMP", "V", 14, 54, kU16, Linear(0.165264422, -20.512821), kFixed2),  // 85
    Same("SYS_GPS_TEMP", "C", 14, 56, kU16, Linear(0.546208008, -273), kFixed2),  // 86
    Same("SYS_COMM_TEMP", "C", 14, 58, kU16, Linear(0.546208008, -273), kFixed2),  // 87
    Same("SYS_PIC_I", "mA", 14, 60, kU16, Scale(0.64453125), kFixed2),  // 88
    Same("SYS_PIC_V", "V", 14, 62, kU16, Scale(0.005317383), kFixed2),  // 89
    Same("SYS_GPS_I", "mA", 14, 64, kU16, Scale(0.64453125), kFixed2),  // 90
    Same("SYS_LNA_I", "mA", 14, 66, kU16, Scale(0.161132813), kFixed2),  // 91
    Same("SYS_PL_I", "mA", 14, 68, kU16, Scale(0.161132813), kFixed2),  // 92
    Same("SYS_PL_V", "V", 14, 70, kU16, Scale(0.013680176), kFixed2),  // 93
    Same("SYS_BOOT_CNT", "", 14, 72, kU16, kRaw, kInteger),  // 94
    Same("SYS_SC_ID", "", 14, 74, kU8, kRaw, kInteger),  // 95
    Same("SYS_CND_CNT", "", 14, 75, kU16, kRaw, kInteger),  // 96
    Same("SYS_INVSC_ID", "", 14, 77, kU16, kRaw, kInteger),  // 97
    Same("SYS_SOHRATE", "", 14, 79, kU16, Scale(0.05), kInteger),  // 98
    Same("SYS_STATFLAG", "", 14, 81, kU32, kRaw, kInteger),  // 99
    Same("AD_INV_PKT_RX", "", 14, 85, kU16, kRaw, kInteger),  // 100
    Same("AD_INV_CRC", "", 14, 87, kU16, kRaw, kInteger),  // 101
    Same("AD_INV_CHECK", "", 14, 89, kU16, kRaw, kInteger),  // 102
    Same("LAST_MOD_ID", "", 14, 91, kU8, kRaw, kInteger),  // 103
    Same("LAST_CMD_ID", "cmd", 14, 92, kU8, kRaw, kInteger),  // 104
    Same("TIME_LAST_CMD", "sec", 14, 93, kU32, kRaw, kInteger),  // 105
    Same("INV_PKTS_RX", "", 14, 97, kU8, kRaw, kInteger),  // 106
    Same("EXE_STATUS_1", "", 14, 98, kU32, kRaw, kInteger),  // 107
    Same("EXE_STATUS_2", "", 14, 102, kU32, kRaw, kInteger),  // 108
    Same("CRC_ERR_CNT", "", 14, 106, kU16, kRaw, kInteger),  // 109
    Same("FILE_ERR_CODE", "", 14, 108, kU16, kRaw, kInteger),  // 110
    Same("FILE_TYPE_ERR", "", 14, 110, kU8, kRaw, kInteger),  // 111
    Same("FILE_NAME_ERR", "", 14, 111, kU16, kRaw, kInteger),  // 112
    Same("GPS_SIZE", "byte", 14, 113, kU16, kRaw, kInteger),  // 113
    Same("GPS_NAME", "", 14, 115, kU16, kRaw, kInteger),  // 114
    Same("GPS_NUM_FILE", "", 14, 117, kU16, kRaw, kInteger),  // 115
    Same("ACTIVE_MON", "", 14, 119, kU8, kRaw, kInteger),  // 116
    Same("NT_ON_CNT", "", 14, 120, kU16, kRaw, kInteger),  // 117
    Same("NT_OFF_CNT", "", 14, 122, kU16, kRaw, kInteger),  // 118
    Same("NT_LOCK_CNT", "", 14, 124, kU16, kRaw, kInteger),  // 119
    Same("CMD_CNT", "", 14, 126, kU16, kRaw, kInteger),  // 120
    Same("INV_CMD_CNT", "", 14, 128, kU8, kRaw, kInteger),  // 121
    Same("PKTS_RCVD", "", 14, 129, kU16, kRaw, kInteger),  // 122
    Same("INV_CRC_RX_CNT", "", 14, 131, kU8, kRaw, kInteger),  // 123
    Same("INV_FRM_RX_CNT", "", 14, 132, kU8, kRaw, kInteger),  // 124
    Same("INV_SOF_RX_CNT", "", 14, 133, kU8, kRaw, kInteger),  // 125
    Same("LAST_CMD_ID", "cmd", 14, 134, kU8, kRaw, kInteger),  // 126
    Same("LAST_ACK_CMD", "cmd", 14, 135, kU8, kRaw, kInteger),  // 127
    Same("NOT_ACK_CNT", "cmd", 14, 136, kU8, kRaw, kInteger),  // 128
    Same("LAST_NACK_CMD", "cmd", 14, 137, kU8, kRaw, kInteger),  // 129
    Same("INV_CMD_TX_CNT", "", 14, 138, kU8, kRaw, kInteger),  // 130
    Same("INV_CRC_TX_CNT", "", 14, 139, kU8, kRaw, kInteger),  // 131
    Same("INV_MSG_TX_CNT", "", 14, 140, kU8, kRaw, kInteger),  // 132
    Same("CFG_BLOCK_ADDR", "", 14, 141, kU16, kRaw, kInteger),  // 133
    Same("CFG_PAGE_ADDR", "", 14, 143, kU8, kRaw, kInteger),  // 134
    Same("MBRST_BLK_ADR", "", 14, 144, kU16, kRaw, kInteger),  // 135
    Same("MBRST_PAG_ADR", "", 14, 146, kU8, kRaw, kInteger),  // 136
    Same("CNTXT_BLCK_ADR", "", 14, 147, kU16, kRaw, kInteger),  // 137
    Same("CNTXT_PAG_ADDR", "", 14, 149, kU8, kRaw, kInteger),  // 138
    Same("HRES_BLK_ADDR", "", 14, 150, kU16, kRaw, kInteger),  // 139
    Same("HRES_PGE_ADDR", "", 14, 152, kU8, kRaw, kInteger),  // 140
    Same("CFG_FILE_UTIL", "%", 14, 153, kU8, kRaw, kInteger),  // 141
    Same("MBURST_FILEUTL", "%", 14, 154, kU8, kRaw, kInteger),  // 142
    Same("CNEXT_FILE_UTL", "%", 14, 155, kU8, kRaw, kInteger),  // 143
    Same("HRES_FILE_UTIL", "%", 14, 156, kU8, kRaw, kInteger),  // 144
    Same("BAD_BLOCKS", "", 14, 157, kU8, kRaw, kInteger),  // 145
    Same("NAND_STATUS", "", 14, 158, kU8, kRaw, kInteger),  // 146
    Same("DATA_TIME_UTIL", "%", 14, 159, kU8, kRaw, kInteger),  // 147
    Same("ON_CNT", "", 14, 160, kU16, kRaw, kInteger),  // 148
    Same("OFF_CNT", "", 14, 162, kU16, kRaw, kInteger),  // 149
    Same("PL_ON_CNT", "", 14, 164, kU16, kRaw, kInteger),  // 150
    Same("PL_OFF_CNT", "", 14, 166, kU16, kRaw, kInteger),  // 151
    Same("FISCE_STATUS", "", 14, 168, kU16, kRaw, kInteger),  // 152
}};
// clang-format on

std::string ChannelCaption(int channel) {
  // The caption is the name, followed by the unit in parentheses when the unit string is not
  // empty: channel 19 gives "SA2_V (V)", channel 13 gives "STATUS (none)", and channel 77, whose
  // unit is empty, gives just "PIC_RES_FLAGS".
  const Channel& facts = ChannelAt(channel);
  std::string caption(facts.name);
  if (!facts.unit.empty()) {
    caption += " (";
    caption += facts.unit;
    caption += ')';
  }
  return caption;
}

// Scans every row in index order, so the result is ascending, and compares names exactly, letter
// case included: "LAST_CMD_ID" gives 2, 104 and 126, while "cmd_cnt" or any name no row has gives
// an empty vector.
std::vector<int> ChannelsNamed(std::string_view name) {
  std::vector<int> channels;
  for (int i = 0; i < kChannelCount; ++i) {
    if (ChannelAt(i).name == name) channels.push_back(i);
  }
  return channels;
}

namespace {

// Text counts as an index only when all of it is one decimal number from 0 to kChannelCount - 1.
std::optional<int> ChannelIndex(std::string_view text) {
  int index = -1;
  const char* end = text.data() + text.size();
  // from_chars takes no blanks and no leading '+', so " 12" and "+12" are no indexes; "007" reads
  // as 7, "-1" parses but fails index < 0, and a number too large for int reports an error instead
  // of wrapping.
  const auto [stop, error] = std::from_chars(text.data(), end, index);
  // Requiring stop to reach end keeps a name that begins with digits from being taken as an index:
  // "5VBUS_V" parses 5 and stops at 'V', so it falls through to the name search and finds channel
  // 24.
  if (text.empty() || error != std::errc{} || stop != end || index < 0 || index >= kChannelCount) {
    return std::nullopt;
  }
  return index;
}

// "0 and 120", "2, 104 and 126".
std::string JoinIndexes(const std::vector<int>& indexes) {
  std::string text;
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    // The last pair is joined with " and " and each earlier one with ", "; a single index stands
    // alone, and an empty list gives an empty string.
    if (i > 0) text += i + 1 == indexes.size() ? " and " : ", ";
    text += std::to_string(indexes[i]);
  }
  return text;
}

}  // namespace

// An index is tried before a name, and since every row name holds letters, the two readings never
// compete. Exactly one of channel and error is filled in the result.
ChannelLookup FindChannel(std::string_view nameOrIndex) {
  if (const auto index = ChannelIndex(nameOrIndex)) return {index, {}};
  const std::vector<int> named = ChannelsNamed(nameOrIndex);
  // A name that exactly one row has resolves to that row, so "SA2_V" gives 19.
  if (named.size() == 1) return {named.front(), {}};
  // Text that is neither index nor name gives an error such as "unknown channel FOO"; empty text
  // also ends here, as "unknown channel " with nothing after it.
  if (named.empty()) return {std::nullopt, "unknown channel " + std::string(nameOrIndex)};
  // A shared name is refused instead of resolving to its first row, since those rows hold
  // different types (6 and 14): "CMD_CNT" gives "CMD_CNT names channels 0 and 120: give one of
  // them by its index".
  return {std::nullopt, std::string(nameOrIndex) + " names channels " + JoinIndexes(named) +
                            ": give one of them by its index"};
}

}  // namespace korvenix
