// What the binding files of the module "imgui" share: the registration steps of the module, in the order the
// module runs them, and the argument types every binding converts alike.
// - Handle: an untyped pointer as a capsule named "nb_handle" (a null pointer is None).
// - The checks that keep script misuse from reaching the library's assertions, which would end the process: a call
//   that needs a context, or a frame, raises RuntimeError without one.
#pragma once

#include "python/module/binding_support.h"

#include <imgui/imgui.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <utility>

namespace Quorvel::ImGuiModule {

namespace py = pybind11;
using PythonModule::StrictBool;

struct Handle {
    void* pointer{nullptr};
};

void registerValueTypes(py::module_& module);
void registerWindowFunctions(py::module_& module);
void registerLayoutFunctions(py::module_& module);
void registerEnumerations(py::module_& module);
void registerVectors(py::module_& module);
void registerValueTypeAdditions(py::module_& module);

// RuntimeError unless the library has a current context.
void requireContext(const char* function);
// RuntimeError unless a frame is open (NewFrame called, EndFrame or Render not yet).
void requireFrame(const char* function);

// Frame and window ends that never reach the library's assertions. Stacks a script left unbalanced are recovered
// with the library's own recovery, the frame or window still ends, and then RuntimeError reports what was wrong.
void checkedNewFrame();
void checkedEndFrame(bool render);
void checkedEnd();
void checkedEndChild();
void checkedEndGroup();

// The stacks whose pops are checked: a pop may not take away what an enclosing window pushed before it began.
enum class Stack { kColor, kStyleVar, kFont, kItemFlags, kID, kItemWidth, kTextWrapPos };
// RuntimeError when popping count entries would go below what the current window began with.
void checkPop(Stack stack, int count, const char* function);

namespace Detail {
template <class F, class R, class... A> auto guarded(const char* name, F function, bool frame, R (F::*)(A...) const) {
    return [name, function, frame](A... arguments) -> R {
        if (frame)
            requireFrame(name);
        else
            requireContext(name);
        return function(std::forward<A>(arguments)...);
    };
}
} // namespace Detail

// The function, refused (RuntimeError) outside a frame.
template <class F> auto inFrame(const char* name, F function) {
    return Detail::guarded(name, function, true, &F::operator());
}
// The function, refused (RuntimeError) without a context.
template <class F> auto withContext(const char* name, F function) {
    return Detail::guarded(name, function, false, &F::operator());
}

} // namespace Quorvel::ImGuiModule

namespace pybind11::detail {

template <> struct type_caster<Quorvel::ImGuiModule::Handle> {
    PYBIND11_TYPE_CASTER(Quorvel::ImGuiModule::Handle, const_name("typing_extensions.CapsuleType"));
    bool load(handle src, bool) {
        if (!PyCapsule_IsValid(src.ptr(), "nb_handle"))
            return false;
        value.pointer = PyCapsule_GetPointer(src.ptr(), "nb_handle");
        return true;
    }
    static handle cast(Quorvel::ImGuiModule::Handle handle, return_value_policy, pybind11::handle) {
        if (handle.pointer == nullptr)
            return none().release();
        return PyCapsule_New(handle.pointer, "nb_handle", nullptr);
    }
};

} // namespace pybind11::detail
