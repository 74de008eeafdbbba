/*
 * Each reporting function replaces null texts with empty ones and passes a Report to send, which
 * calls the installed handler or prints a line to standard error.
 */
#include <velm/base/gk_error.h>

#include <cstdio>

namespace {

std::atomic<Gk_ErrMgr::Handler> installedHandler = nullptr;

void send(const Gk_ErrMgr::Report& report) {
  // The handler is loaded once, so a concurrent setHandler cannot change it between test and call.
  // The branches below dereference both texts, hence the need for empty strings in place of null.
  if (const Gk_ErrMgr::Handler handler = installedHandler)
    handler(report);
  else if (!*report.source)
    std::fprintf(stderr, "VELM assertion: %s\n", report.message);
  else if (!*report.message)
    std::fprintf(stderr, "VELM assertion: %s line %d\n", report.source, report.line);
  else
    std::fprintf(stderr, "VELM assertion: %s line %d: %s\n", report.source, report.line, report.message);
}

}  // namespace

// Initialised as a constant, so a precondition tested during another file's static initialisation
// already finds null.
std::atomic<Gk_ErrMgr::AbortCheck> Gk_ErrMgr::s_abortCheck = nullptr;

// The exchange is atomic, so of two concurrent callers each gets the handler that it replaced.
Gk_ErrMgr::Handler Gk_ErrMgr::setHandler(Handler handler) { return installedHandler.exchange(handler); }

void Gk_ErrMgr::doAssert(const char* source, int line) { send({source ? source : "", line, ""}); }

void Gk_ErrMgr::doAssert(const char* source, int line, const char* message) {
  send({source ? source : "", line, message ? message : ""});
}

void VELMAssert(bool condition, const char* message) {
  if (!condition) send({"", 0, message ? message : ""});
}

Gk_Marker::~Gk_Marker() = default;

// The message must not be null; it is copied, so the caller's buffer may go away.
Gk_Exception::Gk_Exception(const char* message) : m_message(message) {}

const char* Gk_Exception::what() const noexcept { return m_message.c_str(); }
