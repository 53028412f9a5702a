// weakly(owner, method, bound...): a callback bound to its owner by a weak handle, for
// callbacks kept by nodes, actions and listeners that may outlive the object they call.
#pragma once

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/base/ref_ptr.h"
#include "engine/base/weak_ref.h"

namespace engine {

namespace detail {

/// Calls `method` on `owner` with the bound arguments, then the call's own ones when the method
/// takes them (else the bound ones alone).
template <class Method, class Owner, class BoundTuple, class... Args>
decltype(auto) invokeWeaklyBound(const Method& method, Owner* owner, const BoundTuple& bound,
                                 Args&&... args) {
  return std::apply(
      [&](const auto&... b) -> decltype(auto) {
        if constexpr (std::is_invocable_v<const Method&, Owner*, decltype(b)..., Args...>) {
          return std::invoke(method, owner, b..., std::forward<Args>(args)...);
        } else {
          return std::invoke(method, owner, b...);
        }
      },
      bound);
}

}  // namespace detail

/// A callable that runs `method` on `owner` (a member function pointer, or any callable
/// taking the owner as its first argument) with the `bound` arguments, then the arguments it
/// is called with; when the method takes only the bound arguments, the call's own ones are
/// dropped (a click callback calling a method without parameters). Once the owner has been
/// deleted, or while it is being deleted, a call does nothing and returns a value-initialised
/// result (false for a predicate: the touch is refused). The owner is not retained; a call
/// holds it for its own length.
template <class Owner, class Method, class... Bound>
auto weakly(Owner* owner, Method method, Bound... bound) {
  static_assert(std::is_base_of_v<Ref, Owner>, "weakly() needs a reference-counted owner");
  return [weak = WeakRef<Owner>(owner), method,
          bound = std::make_tuple(std::move(bound)...)](auto&&... args) {
    using Result = decltype(detail::invokeWeaklyBound(method, std::declval<Owner*>(), bound,
                                                      std::forward<decltype(args)>(args)...));
    Owner* held = weak.get();
    // An owner being deleted (its count already 0) is as good as gone.
    if (held == nullptr || held->referenceCount() == 0) return Result();
    RefPtr<Owner> keep(held);  // the method may remove its own node
    return detail::invokeWeaklyBound(method, held, bound, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace engine
