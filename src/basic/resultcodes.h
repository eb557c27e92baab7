/*
 * Names the int results that the file operations return and that RM_CHECK and RM_CHECK_NEG test.
 * Each failure is negative, which RM_CHECK_NEG relies on: a positive code would pass there as a
 * count. The log prints the bare number, so a renumbered code changes what a log line means.
 */
#pragma once
// The one table of result codes. 0 is success; a code coming back from a callee is passed
// up unchanged. Code may use the numbers directly where the name would add nothing.

namespace rc {
constexpr int OK = 0;
constexpr int CD_TRACK_TOO_SHORT = -930;
constexpr int MEDIA_DECODE = -931;
// Unpacking returns this after the content is written and closed; extractSingleFileProject still
// discards the whole staging folder.
constexpr int FILE_TIME = -933;
constexpr int DB_NO_ANSWER = -934;
constexpr int PARTLY_LOADED = -936;
constexpr int DECLINED = -937;
constexpr int CANCELLED = -938;
constexpr int DISPLAY_BUILD_CANCELLED = -940;
// A false from nextFile or progress ends packing and unpacking with this code.
constexpr int COPY_CANCELLED = -941;
constexpr int RENDER_CANCELLED = -942;
constexpr int PROJECT_DIR = -944;
constexpr int NO_OBJECT = -945;
constexpr int OBSERVER_FAILED = -946;
constexpr int XML_SYNTAX = -947;
constexpr int ENGINE_NOT_RUNNING = -948;
constexpr int DISPLAY_HEADER = -949;
constexpr int CURVE_TYPE = -950;
constexpr int ENGINE_FILL_TIMEOUT = -951;
constexpr int JOURNAL_SEQUENCE = -952;
constexpr int JOURNAL_UNKNOWN_COMMAND = -953;
constexpr int UID_UNRESOLVED = -954;
constexpr int EMPTY_NAME = -955;
constexpr int CLIP_RECORDING = -956;
constexpr int GROUP_OPEN = -957;
constexpr int NO_GROUP = -958;
constexpr int LOAD_ABORTED = -959;
constexpr int RANGE_BLOCKED = -960;
constexpr int MARKERS_PAST_END = -961;
constexpr int FADE_DOES_NOT_FIT = -962;
constexpr int REGION_NO_FILE = -964;
constexpr int NOTHING_TO_REDO = -965;
constexpr int NOTHING_TO_UNDO = -966;
constexpr int CLIP_NOT_HELD = -967;
constexpr int TRACK_NOT_HELD = -969;
constexpr int INVALID_ARGUMENT = -971;
constexpr int TRACK_SHORT = -972;
constexpr int REGION_SHORT_READ = -974;
constexpr int SHORT_WRITE = -975;
constexpr int NO_SOURCE = -976;
constexpr int ALREADY_OPEN = -977;
constexpr int DELETE_FAILED = -978;
constexpr int COPY_WRITE = -979;
// Covers short reads too: an entry announcing 1000 bytes whose file yields 900 ends here.
constexpr int COPY_READ = -980;
constexpr int DISPLAY_SEEK = -981;
constexpr int FILE_OPEN = -982;
// Also refuses files above 2147483647 bytes when packing, because an entry stores its size as
// qint32.
constexpr int FILE_WRITE = -984;
constexpr int NO_ENTRY_POINT = -986;
constexpr int NOTHING_TO_ACT_ON = -987;
constexpr int OUT_OF_RANGE = -988;
constexpr int WRONG_STATE = -989;
constexpr int NO_ENGINE = -990;
constexpr int ENGINE_INDEX = -991;
constexpr int NO_RING_BUFFER = -992;
constexpr int TOO_FEW_CHANNELS = -993;
constexpr int RING_UNDERRUN = -994;
constexpr int RING_OVERRUN = -995;
constexpr int NOT_SUPPORTED = -996;
constexpr int OUT_OF_MEMORY = -998;
constexpr int OBSERVER_ATTACHED = -999;
constexpr int OBSERVER_NOT_ATTACHED = -1000;
} // namespace rc
