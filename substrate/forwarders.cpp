#include "forwarders.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace substrate {
namespace {

constexpr int forwarderCount = 64;   // the .rept counts below
constexpr int forwarderStride = 16;  // bytes of code each, the .p2align below

struct Entry {
    Resolve resolve;  // none while the forwarder is free
    void* first;
    void* second;
};
static_assert(sizeof(Entry) == 24, "the forwarders' code reads an entry as three pointers");

}  // namespace
}  // namespace substrate

// What each forwarder reads, and the forwarders' code, one after the other at
// the stride, each loading its own entry's address into a scratch register
// that no call passes an argument in, then going to the common part.
extern "C" {
__attribute__((visibility("hidden"))) substrate::Entry substrate_forwarder_entries[substrate::forwarderCount];
__attribute__((visibility("hidden"))) extern char substrate_forwarders[];
}

// The common part saves every register a call may pass an argument in (and,
// on x86-64, the count of vector registers of a variadic call; on arm64 the
// address of an indirect result), calls the entry's resolve with its two
// values, puts the registers back, leaves no frame of its own and jumps to
// the implementation resolve answered: to it, the call came straight from
// the caller.
#if defined(__x86_64__)
asm(R"(
    .text
    .p2align 4
    .globl substrate_forwarders
    .hidden substrate_forwarders
    .type substrate_forwarders, @function
substrate_forwarders:
    .set substrate_forwarder_index, 0
    .rept 64
    leaq substrate_forwarder_entries+24*substrate_forwarder_index(%rip), %r11
    jmp substrate_forward
    .p2align 4
    .set substrate_forwarder_index, substrate_forwarder_index+1
    .endr

substrate_forward:
    pushq %rbp
    movq %rsp, %rbp
    subq $192, %rsp
    movq %rdi, 0(%rsp)
    movq %rsi, 8(%rsp)
    movq %rdx, 16(%rsp)
    movq %rcx, 24(%rsp)
    movq %r8, 32(%rsp)
    movq %r9, 40(%rsp)
    movq %rax, 48(%rsp)
    movq %r10, 56(%rsp)
    movaps %xmm0, 64(%rsp)
    movaps %xmm1, 80(%rsp)
    movaps %xmm2, 96(%rsp)
    movaps %xmm3, 112(%rsp)
    movaps %xmm4, 128(%rsp)
    movaps %xmm5, 144(%rsp)
    movaps %xmm6, 160(%rsp)
    movaps %xmm7, 176(%rsp)
    movq 8(%r11), %rdi
    movq 16(%r11), %rsi
    callq *(%r11)
    movq %rax, %r11
    movq 0(%rsp), %rdi
    movq 8(%rsp), %rsi
    movq 16(%rsp), %rdx
    movq 24(%rsp), %rcx
    movq 32(%rsp), %r8
    movq 40(%rsp), %r9
    movq 48(%rsp), %rax
    movq 56(%rsp), %r10
    movaps 64(%rsp), %xmm0
    movaps 80(%rsp), %xmm1
    movaps 96(%rsp), %xmm2
    movaps 112(%rsp), %xmm3
    movaps 128(%rsp), %xmm4
    movaps 144(%rsp), %xmm5
    movaps 160(%rsp), %xmm6
    movaps 176(%rsp), %xmm7
    movq %rbp, %rsp
    popq %rbp
    jmpq *%r11
    .size substrate_forwarders, . - substrate_forwarders
)");
#elif defined(__aarch64__)
asm(R"(
    .text
    .p2align 4
    .globl substrate_forwarders
    .hidden substrate_forwarders
    .type substrate_forwarders, %function
substrate_forwarders:
    .set substrate_forwarder_index, 0
    .rept 64
    adrp x16, substrate_forwarder_entries+24*substrate_forwarder_index
    add x16, x16, :lo12:substrate_forwarder_entries+24*substrate_forwarder_index
    b substrate_forward
    .p2align 4
    .set substrate_forwarder_index, substrate_forwarder_index+1
    .endr

substrate_forward:
    stp x29, x30, [sp, #-16]!
    mov x29, sp
    sub sp, sp, #208
    stp x0, x1, [sp, #0]
    stp x2, x3, [sp, #16]
    stp x4, x5, [sp, #32]
    stp x6, x7, [sp, #48]
    str x8, [sp, #64]
    stp q0, q1, [sp, #80]
    stp q2, q3, [sp, #112]
    stp q4, q5, [sp, #144]
    stp q6, q7, [sp, #176]
    ldr x0, [x16, #8]
    ldr x1, [x16, #16]
    ldr x9, [x16]
    blr x9
    mov x16, x0
    ldp x0, x1, [sp, #0]
    ldp x2, x3, [sp, #16]
    ldp x4, x5, [sp, #32]
    ldp x6, x7, [sp, #48]
    ldr x8, [sp, #64]
    ldp q0, q1, [sp, #80]
    ldp q2, q3, [sp, #112]
    ldp q4, q5, [sp, #144]
    ldp q6, q7, [sp, #176]
    mov sp, x29
    ldp x29, x30, [sp], #16
    br x16
    .size substrate_forwarders, . - substrate_forwarders
)");
#else
#error "forwarders for x86-64 and arm64 only"
#endif

namespace substrate {
namespace {

std::mutex entriesInUse;

IMP forwarderAt(int index) {
    return reinterpret_cast<IMP>(substrate_forwarders + index * forwarderStride);
}

}  // namespace

IMP newForwarder(Resolve resolve, void* first, void* second) {
    std::lock_guard<std::mutex> lock(entriesInUse);
    for (int i = 0; i < forwarderCount; ++i) {
        Entry& entry = substrate_forwarder_entries[i];
        if (entry.resolve) continue;
        entry = Entry{resolve, first, second};
        return forwarderAt(i);
    }
    std::fprintf(stderr, "substrate: all %d forwarders are in use\n", forwarderCount);
    std::abort();
}

void freeForwarder(IMP forwarder) {
    std::lock_guard<std::mutex> lock(entriesInUse);
    for (int i = 0; i < forwarderCount; ++i) {
        if (forwarderAt(i) == forwarder) substrate_forwarder_entries[i].resolve = nullptr;
    }
}

}  // namespace substrate
