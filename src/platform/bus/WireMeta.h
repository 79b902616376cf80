#pragma once

#include "platform/core/Export.h"
#include "platform/bus/IWire.h"
#include "platform/bus/WireException.h"
#include "platform/bus/WireJson.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class TSWindow;

// The reflection registry through which the bus reaches module classes: meta
// classes in a tree under a root, and per root a module that indexes classes
// by name. A class's constructor and methods may be registered lazily by a
// callback that runs the first time the class's members are needed.
namespace WireMeta {

class MetaModule;

// A class as the bus sees it: a name, at most one constructor taking the
// host window and an arguments object, and methods by name taking and giving
// bus values. Thread-safe.
class WIRE_API MetaClass {
public:
    using Constructor = std::function<std::unique_ptr<IWire>(TSWindow* window, const WireCore::json& arguments)>;
    // Gets the object and the call arguments (their count already checked).
    using Invoker = std::function<WireCore::json(IWire& object, std::vector<WireCore::json>& arguments)>;
    using Registrar = std::function<void(MetaClass&)>;

    // registrar, when given, adds the members on first use.
    explicit MetaClass(std::string name, Registrar registrar = nullptr);
    // A root of a class tree, with a module of its own.
    static std::unique_ptr<MetaClass> createRoot(std::string name);
    ~MetaClass();
    MetaClass(const MetaClass&) = delete;
    MetaClass& operator=(const MetaClass&) = delete;

    const std::string& name() const { return name_; }
    MetaClass* owner() const;
    // The module of the root this class hangs under; null while unattached.
    MetaModule* module() const;

    // Nested classes. addClass takes ownership, attaches the class here and
    // indexes it in this tree's module; removeClass destroys it (false when
    // it is not a child of this class).
    MetaClass& addClass(std::unique_ptr<MetaClass> child);
    MetaClass* findClass(const std::string& name) const;
    bool removeClass(const MetaClass* child);

    // Members. A second constructor replaces the first; a method name added
    // again replaces its entry in place.
    void addConstructor(Constructor constructor);
    void addMethod(const std::string& name, std::size_t argumentCount, Invoker invoker);

    // Typed helpers: a constructor C(TSWindow*, WireCore::json) and a member
    // function taking WireCore::json values and giving one (or nothing,
    // which answers null).
    template <class C>
    void addConstructor() {
        addConstructor([](TSWindow* window, const WireCore::json& arguments) -> std::unique_ptr<IWire> {
            return std::make_unique<C>(window, arguments);
        });
    }
    template <class C, class R, class... A>
    void addMethod(const std::string& name, R (C::*method)(A...)) {
        addMethod(name, sizeof...(A), [method, name](IWire& object, std::vector<WireCore::json>& arguments) {
            C* self = dynamic_cast<C*>(&object);
            if (self == nullptr) {
                throw WireException("method \"" + name + "\" called on an object of another class");
            }
            return callWith(*self, method, arguments, std::index_sequence_for<A...>{});
        });
    }

    // Runs the member registration if it has not run yet.
    void ensureMembers();
    bool hasConstructor();
    // Method names in registration order.
    std::vector<std::string> methodNames();

    // Makes an object; WireException when the class has no constructor.
    std::unique_ptr<IWire> construct(TSWindow* window, const WireCore::json& arguments);
    // Calls a method by name on an object of this class. WireException for
    // an unknown name or a wrong number of arguments; what the method throws
    // passes through.
    WireCore::json invoke(IWire& object, const std::string& method, std::vector<WireCore::json> arguments);

private:
    template <class C, class R, class... A, std::size_t... I>
    static WireCore::json callWith(C& self, R (C::*method)(A...), std::vector<WireCore::json>& arguments,
                                   std::index_sequence<I...>) {
        if constexpr (std::is_void_v<R>) {
            (self.*method)(std::move(arguments[I])...);
            return WireCore::json();
        } else {
            return WireCore::json((self.*method)(std::move(arguments[I])...));
        }
    }

    struct Method {
        std::string name;
        std::size_t argumentCount;
        Invoker invoker;
    };

    const std::string name_;
    Registrar registrar_;
    std::once_flag registered_;
    mutable std::mutex mutex_;
    MetaClass* owner_ = nullptr;
    std::unique_ptr<MetaModule> ownModule_;   // only a root has one
    std::vector<std::unique_ptr<MetaClass>> children_;
    Constructor constructor_;
    std::vector<Method> methods_;
};

// The index of the classes under one root, by name. Thread-safe.
class WIRE_API MetaModule {
public:
    MetaClass* findClassByName(const std::string& name) const;
    // Drops the class from the index; the class stays in its owner.
    bool unregisterMetaClass(const MetaClass* metaClass);
    void registerMetaClass(MetaClass* metaClass);
    // Names of the indexed classes, sorted.
    std::vector<std::string> classNames() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, MetaClass*> classes_;
};

// The class under which new classes are declared; starts as the default meta
// service. Process-wide.
WIRE_API void setGlobalMetaClass(MetaClass* metaClass);
WIRE_API MetaClass* getGlobalMetaClass();

} // namespace WireMeta

// The root under which bus modules register their classes; it has a module.
WIRE_API WireMeta::MetaClass* wireGetDefaultMetaService();
