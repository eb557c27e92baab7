#pragma once
// The global log. Without a log path nothing is written. Every failing call inside an
// operation is logged as
//   doc/clip/ClipDoc.cpp(123):ClipDoc::setGain(): _setGain( gain ) fails with rc=-971
// and the operation returns the code (RM_CHECK does both).

#include <QString>

// printf-style; never fails towards the caller (an unopenable file loses the entry).
void logMessage(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

void setLogPath(const QString &path);
QString logPath();

// Logs one failing call in the line shape above. prettyFunction is __PRETTY_FUNCTION__.
void logFailure(const char *file, int line, const char *prettyFunction, const char *expr, int rc);

// "ClipDoc::setGain" from a __PRETTY_FUNCTION__ text.
QString qualifiedFunctionName(const char *prettyFunction);

#define RM_LOG_FAILURE(expr, rc) logFailure(__FILE__, __LINE__, __PRETTY_FUNCTION__, expr, rc)

// Evaluates an int-returning call; on a non-zero result logs it and returns the result.
#define RM_CHECK(call)                                        \
    do {                                                      \
        const int rm_check_rc_ = (call);                      \
        if (rm_check_rc_ != 0) {                              \
            RM_LOG_FAILURE(#call, rm_check_rc_);              \
            return rm_check_rc_;                              \
        }                                                     \
    } while (0)

// As RM_CHECK, but only negative results fail (calls that return a position or count).
#define RM_CHECK_NEG(call)                                    \
    do {                                                      \
        const int rm_check_rc_ = (call);                      \
        if (rm_check_rc_ < 0) {                               \
            RM_LOG_FAILURE(#call, rm_check_rc_);              \
            return rm_check_rc_;                              \
        }                                                     \
    } while (0)
