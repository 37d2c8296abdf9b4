#include "import/Unt_mappedfileguard.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Mappings read at the same time: one per file being parsed.
constexpr int SlotCount = 64;

// Written by the registering thread, read by the handler on any thread: atomics only.
struct st_Slot {
  std::atomic<bool> Used{false};
  std::atomic<std::uintptr_t> Begin{0};
  std::atomic<std::uintptr_t> End{0};  // 0: no mapping guarded
  std::atomic<bool> Faulted{false};
};

st_Slot g_slots[SlotCount];
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;
std::once_flag g_installed;

// Puts zero pages over the rest of the guarded mapping that holds `address`, from its page
// on: every page after one past the file's end is past it too. Raw system call: the
// handler must not go through wrappers that sanitizers intercept.
bool ReplaceWithZeros(std::uintptr_t address) {
  for (st_Slot& slot : g_slots) {
    const std::uintptr_t end = slot.End.load(std::memory_order_acquire);
    const std::uintptr_t begin = slot.Begin.load(std::memory_order_acquire);
    if (end == 0 || address < begin || address >= end) continue;
    const std::uintptr_t page = address & ~(g_pageSize - 1);
    const long result = ::syscall(SYS_mmap, page, end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED,
                                  -1, 0);
    if (result == -1) return false;
    slot.Faulted.store(true, std::memory_order_release);
    return true;
  }
  return false;
}

// Runs on the thread that touched the page, inside any code of the parser.
void OnBusError(int signal, siginfo_t* info, void* context) {
  const bool fault = info != nullptr && info->si_code > 0;
  if (fault && ReplaceWithZeros(reinterpret_cast<std::uintptr_t>(info->si_addr))) return;
  // Not a read of a guarded mapping: whoever handled the signal before does.
  if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
    g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler != nullptr) {
    g_previous.sa_handler(signal);
    return;
  }
  if (!fault && g_previous.sa_handler == SIG_IGN) return;
  // The default action: the program ends as it would have without the guard. A fault
  // comes again when the instruction is retried.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal, &fallback, nullptr);
  if (!fault) ::raise(signal);
}

void Install() {
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) g_pageSize = static_cast<std::uintptr_t>(page);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &g_previous);
}

}  // namespace

namespace nms_MappedFileGuard {

int Register(const void* begin, std::size_t length) {
  if (begin == nullptr || length == 0) return -1;
  std::call_once(g_installed, Install);
  for (int i = 0; i < SlotCount; ++i) {
    bool expected = false;
    if (!g_slots[i].Used.compare_exchange_strong(expected, true)) continue;
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    g_slots[i].Faulted.store(false);
    g_slots[i].Begin.store(at, std::memory_order_release);
    g_slots[i].End.store(at + length, std::memory_order_release);
    return i;
  }
  return -1;
}

void Unregister(int slot) {
  if (slot < 0 || slot >= SlotCount) return;
  g_slots[slot].End.store(0, std::memory_order_release);
  g_slots[slot].Begin.store(0, std::memory_order_release);
  g_slots[slot].Used.store(false, std::memory_order_release);
}

bool Faulted(int slot) {
  return slot >= 0 && slot < SlotCount && g_slots[slot].Faulted.load(std::memory_order_acquire);
}

}  // namespace nms_MappedFileGuard
