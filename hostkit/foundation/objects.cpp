// The root class and the object model: allocation, reference counts, the
// live-object count, autorelease pools.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory_resource>
#include <string>
#include <unordered_set>
#include <vector>

#include "hostkit/hostkit.h"
#include "object_model.h"
#include "foundation/notification_center.h"

namespace hk::detail {
namespace {

// What hostkit knows of its objects lives as long as the process, as the
// runtime's own tables do: never destroyed, so that static destructors at exit
// do not take away the only references to the objects still alive, and the
// leak checker, which looks last, finds them reachable from here.
struct Registry {
    std::map<Class, MakeState> stateMakers;
    // Objects come and go at every event: their entries in the live set come
    // from a pool of its own, not from an allocation each.
    std::pmr::unsynchronized_pool_resource liveEntries;
    std::pmr::unordered_set<id> live{&liveEntries};
    std::vector<id> pool;      // the current turn's autoreleased objects
    std::vector<id> draining;  // the pool being drained
};

// Made at first use, on the one thread hostkit runs on; a plain pointer, so
// that the look at every retain, release and turn is one test.
Registry* kept = nullptr;

[[gnu::noinline]] Registry* newRegistry() { return new Registry; }

Registry& registry() {
    if (!kept) [[unlikely]] kept = newRegistry();
    return *kept;
}

MakeState stateMakerFor(Class cls) {
    const auto& stateMakers = registry().stateMakers;
    for (Class c = cls; c; c = class_getSuperclass(c)) {
        auto found = stateMakers.find(c);
        if (found != stateMakers.end()) return found->second;
    }
    return nullptr;
}

// Class objects reach the root's instance methods too (the root metaclass
// inherits from the root class); they have no count to keep.
id alloc(id self, SEL) { return newInstance(reinterpret_cast<Class>(self)); }
id classSelf(id self, SEL) { return self; }
id init(id self, SEL) { return self; }

id retain(id self, SEL) {
    if (!isClassObject(self)) ++header(self)->references;
    return self;
}

void release(id self, SEL) {
    if (isClassObject(self)) return;
    if (--header(self)->references == 0) {
        message<void>(self, sel<"dealloc">());
    }
}

id autorelease(id self, SEL) {
    if (!isClassObject(self)) addToPool(self);
    return self;
}

unsigned long retainCount(id self, SEL) {
    if (isClassObject(self)) return static_cast<unsigned long>(-1);
    return static_cast<unsigned long>(header(self)->references);
}

void dealloc(id self, SEL) {
    if (isClassObject(self)) return;
    observerDies(self);
    Header* h = header(self);
    delete h->state;
    h->state = nullptr;
    registry().live.erase(self);
    object_dispose(self);
}

BOOL isKindOfClass(id self, SEL, Class cls) { return isKind(self, cls); }
Class objectClass(id self, SEL) { return object_getClass(self); }
BOOL respondsToSelector(id self, SEL, SEL selector) {
    return selector && class_respondsToSelector(object_getClass(self), selector);
}
BOOL isEqual(id self, SEL, id other) { return self == other; }

id description(id self, SEL) {
    char text[256];
    std::snprintf(text, sizeof text, "<%s: %p>", object_getClassName(self),
                  static_cast<void*>(self));
    return hk::string(text);
}

void addMethod(Class cls, const MethodEntry& entry) {
    class_addMethod(cls, sel_registerName(entry.selector), entry.imp, entry.types);
    noteImplemented(entry.selector);
}

}  // namespace

Class defineClass(const char* name, const char* superclass, MakeState make,
                  std::initializer_list<MethodEntry> instanceMethods,
                  std::initializer_list<MethodEntry> classMethods) {
    Class super = superclass ? objc_getClass(superclass) : Nil;
    Class cls = objc_allocateClassPair(super, name, 0);
    if (!cls || (superclass && !super)) {
        std::fprintf(stderr, "hostkit: cannot make class %s\n", name);
        std::abort();
    }
    for (const MethodEntry& m : instanceMethods) addMethod(cls, m);
    Class meta = object_getClass(reinterpret_cast<id>(cls));
    for (const MethodEntry& m : classMethods) addMethod(meta, m);
    objc_registerClassPair(cls);
    if (make) registry().stateMakers[cls] = make;
    return cls;
}

void addMethods(Class cls, std::initializer_list<MethodEntry> instanceMethods) {
    for (const MethodEntry& m : instanceMethods) addMethod(cls, m);
}

void registerRootClass() {
    Class root = objc_allocateClassPair(Nil, "NSObject", 0);
    // A root class made at run time has no room for anything yet, not even
    // the class pointer.
    class_addIvar(root, "isa", sizeof(Class), 3, "#");
    class_addIvar(root, "hk_references", sizeof(long), 3, "l");
    class_addIvar(root, "hk_state", sizeof(State*), 3, "^v");
    const MethodEntry methods[] = {
        {"init", method<init>(), "@@:"},
        {"retain", method<retain>(), "@@:"},
        {"release", method<release>(), "v@:"},
        {"autorelease", method<autorelease>(), "@@:"},
        {"retainCount", method<retainCount>(), "Q@:"},
        {"dealloc", method<dealloc>(), "v@:"},
        {"isKindOfClass:", method<isKindOfClass>(), "C@:#"},
        {"class", method<objectClass>(), "#@:"},
        {"respondsToSelector:", method<respondsToSelector>(), "C@::"},
        {"isEqual:", method<isEqual>(), "C@:@"},
        {"description", method<description>(), "@@:"},
    };
    for (const MethodEntry& m : methods) addMethod(root, m);
    Class meta = object_getClass(reinterpret_cast<id>(root));
    addMethod(meta, {"alloc", method<alloc>(), "@@:"});
    addMethod(meta, {"class", method<classSelf>(), "#@:"});
    objc_registerClassPair(root);

    auto offset = [&](const char* ivar) {
        return ivar_getOffset(class_getInstanceVariable(root, ivar));
    };
    if (class_getInstanceSize(root) != sizeof(Header) ||
        offset("hk_references") != offsetof(Header, references) ||
        offset("hk_state") != offsetof(Header, state)) {
        std::fprintf(stderr, "hostkit: unexpected object layout\n");
        std::abort();
    }
}

id newInstance(Class cls) {
    MakeState make = stateMakerFor(cls);
    id object = class_createInstance(cls, 0);
    Header* h = header(object);
    h->references = 1;
    h->state = make ? make() : new State;
    h->state->self = object;
    registry().live.insert(object);
    h->state->created();
    return object;
}

id newInstance(const char* className) { return newInstance(objc_getClass(className)); }

bool isLive(id object) { return registry().live.count(object) != 0; }

bool isClassObject(id object) {
    return object && class_isMetaClass(object_getClass(object));
}

bool isKind(id object, Class cls) {
    if (!object || !cls) return false;
    for (Class c = object_getClass(object); c; c = class_getSuperclass(c)) {
        if (c == cls) return true;
    }
    return false;
}

bool isKind(id object, const char* className) {
    return isKind(object, objc_getClass(className));
}

void addToPool(id object) { registry().pool.push_back(object); }

void drainPool() {
    // Releasing may autorelease more; the second buffer keeps both capacities
    // so that a steady turn allocates nothing.
    Registry& r = registry();
    std::vector<id>& pool = r.pool;
    std::vector<id>& draining = r.draining;
    while (!pool.empty()) {
        draining.swap(pool);
        for (id object : draining) releaseObject(object);
        draining.clear();
    }
}

void assign(id& slot, id object) {
    id old = slot;
    slot = retainObject(object);
    releaseObject(old);
}

}  // namespace hk::detail

namespace hk {

using namespace detail;

long liveObjects() { return static_cast<long>(registry().live.size()); }
bool isLive(id object) { return detail::isLive(object); }

unsigned long retainCount(id object) { return send<unsigned long>(object, "retainCount"); }
id retain(id object) { return retainObject(object); }
void release(id object) { releaseObject(object); }
id autorelease(id object) { return send<id>(object, "autorelease"); }
bool isKindOf(id object, const char* name) {
    Class cls = objc_getClass(name);
    return cls && (send<BOOL>(object, "isKindOfClass:", cls) & 1);
}
std::string className(id object) { return object ? object_getClassName(object) : ""; }

Ref& Ref::operator=(Ref&& other) noexcept {
    if (this != &other) {
        reset();
        object_ = other.object_;
        other.object_ = nullptr;
    }
    return *this;
}

void Ref::reset() {
    id object = object_;
    object_ = nullptr;
    releaseObject(object);
}

}  // namespace hk
