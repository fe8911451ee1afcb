#pragma once

#include <memory>
#include <utility>

#include <glib-object.h>
#include <glib.h>

namespace velmora {

// One move-only owner per GObject reference.
struct GObjectUnref {
    void operator()(gpointer p) const noexcept {
        if (p) g_object_unref(p);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes ownership of a reference the caller already holds (a "transfer full" return).
template <typename T>
GObjectPtr<T> adopt(T* p) {
    return GObjectPtr<T>(p);
}
// Adds a reference of our own (for "transfer none" returns we want to keep).
template <typename T>
GObjectPtr<T> retain(T* p) {
    if (p) g_object_ref(p);
    return GObjectPtr<T>(p);
}

struct GFree {
    void operator()(gpointer p) const noexcept { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GErrorFree {
    void operator()(GError* e) const noexcept {
        if (e) g_error_free(e);
    }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Collects a GError** out-parameter into an owning pointer.
class GErrorOut {
public:
    ~GErrorOut() {
        if (raw_) g_error_free(raw_);
    }
    GError** out() { return &raw_; }
    explicit operator bool() const { return raw_ != nullptr; }
    const char* message() const { return raw_ ? raw_->message : ""; }

private:
    GError* raw_ = nullptr;
};

}  // namespace velmora
