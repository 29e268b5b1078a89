// MSHookMessageEx as Cydia Substrate offers it, for hosts on this machine.
#pragma once

#include <objc/runtime.h>

extern "C" void MSHookMessageEx(Class cls, SEL selector, IMP replacement, IMP* previous);
