// Where Apple's arm64 ABI and Linux's differ for this dylib, each in one place:
//
// - object_getClass is only an inline in GCC's runtime headers: a shim.
// - Variadic calls: Apple passes every variadic argument on the stack, Linux
//   in registers first. The toolkit's variadic methods get an entry that
//   takes Apple's convention (the table below).
// - Exceptions: the dylib describes its frames in compact unwind info, which
//   libgcc cannot read; they are translated into DWARF records and registered.
//
// What does not differ here needs no code: the dylib leaves x18 alone,
// structures of up to four doubles come back in d0-d3 on both, values the
// dylib receives narrower than a register are read by their lowest bit, and
// no char value crosses a call (char is signed on Apple, unsigned on Linux).
#include "apple_abi.h"

#include <objc/message.h>
#include <objc/runtime.h>
#include <dlfcn.h>
#include <unwind.h>

#include <cxxabi.h>

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

#include "substrate.h"

extern "C" {
// The platform functions the probe imports that hostkit defines (Foundation's
// and libSystem's), found in the test program.
id NSTemporaryDirectory();
int sysctlbyname(const char* name, void* old, std::size_t* oldLength, void* replacement,
                 std::size_t replacementLength);
// Foundation's and UIKit's names the probe reads (NSString objects).
extern id NSRunLoopCommonModes;
extern id UIApplicationDidBecomeActiveNotification;
extern id UIApplicationWillResignActiveNotification;
extern id UIApplicationDidEnterBackgroundNotification;
extern id UIApplicationWillEnterForegroundNotification;
extern void* _NSConcreteStackBlock[];
extern uintptr_t __stack_chk_guard;
void __stack_chk_fail();
void __gxx_personality_v0();
void __register_frame(void* begin);
}

namespace macho {
namespace {

Class objectGetClass(id object) { return object_getClass(object); }

// ---- variadic methods --------------------------------------------------------

// A va_list whose every va_arg reads the next 8-byte stack slot: the layout
// of AAPCS64's va_list, with no register save area left to read.
struct StackOnlyVaList {
    const void* stack;
    void* generalTop;
    void* vectorTop;
    int32_t generalOffset;
    int32_t vectorOffset;
};
static_assert(sizeof(StackOnlyVaList) == sizeof(va_list));

va_list onStack(const void* firstVariadic) {
    StackOnlyVaList list{firstVariadic, nullptr, nullptr, 0, 0};
    va_list args;
    std::memcpy(&args, &list, sizeof args);
    return args;
}

template <typename R, typename... A>
R message(id receiver, const char* selector, A... args) {
    SEL sel = sel_registerName(selector);
    auto implementation = reinterpret_cast<void (*)()>(objc_msg_lookup(receiver, sel));
    return reinterpret_cast<R (*)(id, SEL, A...)>(implementation)(receiver, sel, args...);
}

// +[NSString stringWithFormat:], entered with Apple's convention; the entry
// below hands it the stack pointer, where the variadic arguments lie.
extern "C" id tovalinStringWithFormatFromStack(id cls, SEL, id format, const void* stack) {
    id allocated = message<id>(cls, "alloc");
    id string;
    try {
        string = message<id, id, va_list>(allocated, "initWithFormat:arguments:", format, onStack(stack));
    } catch (...) {
        message<void>(allocated, "release");
        throw;
    }
    return message<id>(string, "autorelease");
}

extern "C" void tovalinStringWithFormatAppleEntry();
asm(R"(
    .text
    .p2align 2
    .type tovalinStringWithFormatAppleEntry, %function
tovalinStringWithFormatAppleEntry:
    mov x3, sp
    b tovalinStringWithFormatFromStack
    .size tovalinStringWithFormatAppleEntry, . - tovalinStringWithFormatAppleEntry
)");

struct VariadicMethod {
    const char* className;
    const char* selector;
    bool classMethod;
    void (*appleEntry)();
};

// Every variadic method of the toolkit that the dylib sends.
constexpr VariadicMethod variadicMethods[] = {
    {"NSString", "stringWithFormat:", true, tovalinStringWithFormatAppleEntry},
};

bool variadicEntries = true;

// The selector of each variadic method, registered once and compared by
// identity: naming a selector (sel_getName) takes the runtime's lock, which
// at every lookup was a third of a tick under the emulator.
SEL selectorOf(const VariadicMethod& method) {
    static std::array<SEL, std::size(variadicMethods)> registered{};
    SEL& selector = registered[&method - variadicMethods];
    if (!selector) selector = sel_registerName(method.selector);
    return selector;
}

IMP implementationOf(const VariadicMethod& method) {
    Class cls = objc_getClass(method.className);
    if (method.classMethod) cls = object_getClass(reinterpret_cast<id>(cls));
    return class_getMethodImplementation(cls, selectorOf(method));
}

// The dylib's method lookup: the runtime's answer, except that the toolkit's
// own variadic implementations are entered through their Apple entries.
IMP getMethodImplementation(Class cls, SEL selector) {
    IMP found = class_getMethodImplementation(cls, selector);
    if (!variadicEntries) return found;
    for (const VariadicMethod& method : variadicMethods) {
        if (sel_isEqual(selector, selectorOf(method)) && found == implementationOf(method)) {
            return reinterpret_cast<IMP>(method.appleEntry);
        }
    }
    return found;
}

// ---- imports -----------------------------------------------------------------

[[noreturn]] void stubBinderReached() {
    std::fputs("macho: dyld_stub_binder reached: a lazy pointer was not bound at load\n", stderr);
    std::abort();
}

template <typename F>
void* address(F* function) {
    return reinterpret_cast<void*>(function);
}

const std::map<std::string, void*>& bindings() {
    static const std::map<std::string, void*> table = {
        // libobjc
        {"_objc_getClass", address(objc_getClass)},
        {"_sel_registerName", address(sel_registerName)},
        {"_class_addMethod", address(class_addMethod)},
        {"_class_getInstanceMethod", address(class_getInstanceMethod)},
        {"_objc_enumerationMutation", address(objc_enumerationMutation)},
        {"_object_getClass", address(objectGetClass)},
        {"_class_getMethodImplementation", address(getMethodImplementation)},
        // the probe's: what it reads of classes and the class of its own, ...
        {"_object_getClassName", address(object_getClassName)},
        {"_class_getInstanceMethod", address(class_getInstanceMethod)},
        {"_class_getSuperclass", address(class_getSuperclass)},
        {"_objc_allocateClassPair", address(objc_allocateClassPair)},
        {"_objc_registerClassPair", address(objc_registerClassPair)},
        // ... the C library's streams (their FILE is only ever a pointer to it,
        // and SEEK_SET and SEEK_END are 0 and 2 on both), dladdr (the first
        // four fields of Dl_info are laid out alike), the hardware model and
        // Foundation's temporary folder
        {"_fopen", address(std::fopen)},
        {"_fread", address(std::fread)},
        {"_fwrite", address(std::fwrite)},
        {"_fflush", address(std::fflush)},
        {"_fseek", address(std::fseek)},
        {"_ftell", address(std::ftell)},
        {"_fclose", address(std::fclose)},
        {"_rename", address(std::rename)},
        {"_dladdr", address(dladdr)},
        {"_sysctlbyname", address(sysctlbyname)},
        {"_NSTemporaryDirectory", address(NSTemporaryDirectory)},
        // ... and the names it observes and adds its display link for
        {"_NSRunLoopCommonModes", static_cast<void*>(&NSRunLoopCommonModes)},
        {"_UIApplicationDidBecomeActiveNotification", static_cast<void*>(&UIApplicationDidBecomeActiveNotification)},
        {"_UIApplicationWillResignActiveNotification", static_cast<void*>(&UIApplicationWillResignActiveNotification)},
        {"_UIApplicationDidEnterBackgroundNotification",
         static_cast<void*>(&UIApplicationDidEnterBackgroundNotification)},
        {"_UIApplicationWillEnterForegroundNotification",
         static_cast<void*>(&UIApplicationWillEnterForegroundNotification)},
        // Cydia Substrate
        {"_MSHookMessageEx", address(MSHookMessageEx)},
        // libSystem: closures, the stack guard, the unwinder
        {"__NSConcreteStackBlock", static_cast<void*>(_NSConcreteStackBlock)},
        {"___stack_chk_guard", static_cast<void*>(&__stack_chk_guard)},
        {"___stack_chk_fail", address(__stack_chk_fail)},
        {"__Unwind_Resume", address(_Unwind_Resume)},
        {"dyld_stub_binder", address(stubBinderReached)},
        // the C++ runtime
        {"___gxx_personality_v0", address(__gxx_personality_v0)},
        {"___cxa_begin_catch", address(__cxxabiv1::__cxa_begin_catch)},
        {"___cxa_end_catch", address(__cxxabiv1::__cxa_end_catch)},
        {"__ZSt9terminatev", address(std::terminate)},
    };
    return table;
}

void registerFrames(const std::vector<FrameRange>& ranges) {
    if (ranges.empty()) return;
    // The unwinder keeps reading the records for the life of the process.
    static std::vector<std::vector<uint8_t>> registered;
    registered.push_back(dwarfFrames(ranges));
    __register_frame(registered.back().data());
}

}  // namespace

void* appleImport(const std::string& symbol) {
    auto found = bindings().find(symbol);
    return found == bindings().end() ? nullptr : found->second;
}

std::unique_ptr<Library> loadForThisHost(const std::string& path, Adaptations adaptations) {
    auto library = std::make_unique<Library>(path, appleImport);
    variadicEntries = adaptations.variadicEntries;
    if (adaptations.unwindFrames) registerFrames(library->frameRanges());
    return library;
}

}  // namespace macho
