#pragma once

#include <cstdarg>

// The message types of the core's one logging entry.
enum CXLogType : int {
    CXLogTypeMessage = 0,
    // Undo-manager traces: group nesting, record registration, action names. Not written anywhere.
    CXLogTypeUndoTrace = 2,
};

// Type 0 goes to the system log (CXSystemLog) and, so that a user who starts Quillo from a terminal sees it, to
// standard error. Every other type is dropped without being formatted.
void CXLogMessage(int type, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CXLogMessageV(int type, const char* format, va_list args) __attribute__((format(printf, 2, 0)));

// Logs "<file>:<line>: failed soft assertion: <expression>'" and returns false; execution goes on.
bool CX_soft_assert(const char* expression, const char* file, unsigned line);

// The lines logged where an exception is caught at a boundary and turned into a failure result.
void CXLogOgreException(const char* file, unsigned line, const char* description);
void CXLogStdException(const char* file, unsigned line, const char* what);
void CXLogUnknownException(const char* file, unsigned line);

// Evaluates to the condition; when it is false the failure is logged and execution continues, so
// callers can write `if (!CX_SOFT_ASSERT(p)) return false;`.
#define CX_SOFT_ASSERT(condition) ((condition) ? true : CX_soft_assert(#condition, __FILE__, __LINE__))
