/*
 * Forwards each window function to TGlobal, to TEvents' polled input or to the file system.
 * AppTerminate turns the polled input's close request into 1 or 0.
 */
#include "engine/api/WindowFunctions.h"

#include "engine/core/TEvents.h"
#include "engine/render/TGlobal.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"

int Flip(int vwait) { return TGlobal::Flip(vwait); }

int AppTitle(const std::string& title) { return TGlobal::AppTitle(title); }

int AppTerminate() { return TEvents::PolledInput().AppTerminate() ? 1 : 0; }

int EndGraphics() { return TGlobal::EndGraphics(); }

std::string AppDir() { return FileSystem::ProgramDir(); }
