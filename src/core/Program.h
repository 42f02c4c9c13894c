#pragma once
#include <QString>
#include <functional>

namespace vx {

// The folder of the running program (Access.qdx, Reports, StudentImg live there).
// Tests may point it elsewhere.
QString programFolder();
void setProgramFolder(const QString& folder);

// Thrown by the test hook of endProgram().
// Deliberately not a std::exception, so save handlers never swallow it.
struct ProgramEnded {
    int code;
};

// Ends the program at once. Tests install a hook that throws ProgramEnded instead.
[[noreturn]] void endProgram(int code = 0);
void setEndProgramHook(std::function<void(int)> hook);

// Last two characters of the environment variable node-id (all of it when shorter).
QString workstationTag();

} // namespace vx
