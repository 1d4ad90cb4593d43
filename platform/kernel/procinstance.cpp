// Procedure instances: each is a slot of a table that the platform owns, and
// its value is the slot's address, distinct from every procedure. Slots are
// handed out in turn, so a freed instance stays dead for a long time and a
// call through it is caught.
#include "kernel/procinstance.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "kernel/kernel_parts.h"
#include "runtime/accounting.h"
#include "win16/kernel.h"
#include "win16/testing.h"

namespace kernel {
namespace {

constexpr size_t kSlots = 4096;

struct Slot {
  FARPROC target = nullptr;
  bool live = false;
};

std::array<Slot, kSlots> g_slots;
size_t g_next = 0;
size_t g_touched = 0;  // the slots below have been handed out at some time

// The slot that value names, or null when it is not an instance.
Slot* SlotOf(FARPROC value) {
  auto address = reinterpret_cast<uintptr_t>(value);
  auto first = reinterpret_cast<uintptr_t>(g_slots.data());
  if (address < first || address >= first + sizeof g_slots) return nullptr;
  if ((address - first) % sizeof(Slot)) return nullptr;
  return &g_slots[(address - first) / sizeof(Slot)];
}

FARPROC ValueOf(Slot& slot) { return reinterpret_cast<FARPROC>(&slot); }

}  // namespace

FARPROC ResolveProc(FARPROC proc) {
  Slot* slot = SlotOf(proc);
  if (!slot) return proc;
  if (!slot->live) {
    std::fprintf(stderr, "dorvik: call through a freed procedure instance %p\n",
                 reinterpret_cast<void*>(proc));
    std::abort();
  }
  return slot->target;
}

void ReleaseProcInstances() {
  std::fill_n(g_slots.begin(), g_touched, Slot{});  // the others stay untouched pages
}

}  // namespace kernel

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance) {
  (void)instance;
  if (testing_controls::ShouldFail(testing_controls::Fault::MakeProcInstance)) return nullptr;
  if (!proc) return nullptr;
  proc = kernel::ResolveProc(proc);  // an instance of an instance calls the same procedure
  for (size_t tries = 0; tries < kernel::kSlots; ++tries) {
    size_t index = kernel::g_next;
    kernel::g_next = (index + 1) % kernel::kSlots;
    kernel::Slot& slot = kernel::g_slots[index];
    if (!slot.live) {
      slot = {proc, true};
      kernel::g_touched = std::max(kernel::g_touched, index + 1);
      runtime::CountCreated(runtime::ObjectKind::ProcInstance);
      return kernel::ValueOf(slot);
    }
  }
  return nullptr;
}

void FreeProcInstance(FARPROC procInstance) {
  kernel::Slot* slot = kernel::SlotOf(procInstance);
  if (!slot || !slot->live) {
    if (procInstance)
      std::fprintf(stderr, "dorvik: FreeProcInstance of %p, which is not a live instance\n",
                   reinterpret_cast<void*>(procInstance));
    return;
  }
  slot->live = false;
  runtime::CountDestroyed(runtime::ObjectKind::ProcInstance);
}
