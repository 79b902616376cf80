/*
 * Keeps the tree of meta classes and the name index of each root, and runs constructors and
 * methods by name. Attaching a class under a root also enters it in that root's index, where
 * findClassByName finds it. Its members are registered on the first construct, invoke or member
 * query. One process-wide mutex guards the tree links, and each class and each index has its own
 * for its contents; no function here takes one while holding another, and none is held while a
 * registrar, constructor or method runs.
 */
#include "platform/bus/WireMeta.h"

#include <algorithm>
#include <atomic>

namespace WireMeta {

namespace {

// Guards the class tree: owners, children and the attaching of classes.
std::mutex& treeMutex() {
    // Made on first use, so classes can be attached during static initialisation, whatever the
    // order of the source files.
    static std::mutex mutex;
    return mutex;
}

// Climbs from the class itself to the nearest one with a module, giving null if the chain ends
// without one. The caller must hold treeMutex(). The two accessors are passed in because this free
// function cannot reach private members, while lambdas written inside MetaClass can.
MetaModule* moduleOfLocked(const MetaClass* metaClass, MetaClass* (*ownerOf)(const MetaClass*),
                           MetaModule* (*ownModuleOf)(const MetaClass*)) {
    while (metaClass != nullptr) {
        if (MetaModule* found = ownModuleOf(metaClass)) {
            return found;
        }
        metaClass = ownerOf(metaClass);
    }
    return nullptr;
}

// Null stands for the default meta service, which getGlobalMetaClass then supplies.
std::atomic<MetaClass*> globalMetaClass{nullptr};

} // namespace

MetaClass::MetaClass(std::string name, Registrar registrar)
    : name_(std::move(name)), registrar_(std::move(registrar)) {}

// Defined where MetaModule is a complete type, which deleting ownModule_ requires.
MetaClass::~MetaClass() = default;

std::unique_ptr<MetaClass> MetaClass::createRoot(std::string name) {
    auto root = std::make_unique<MetaClass>(std::move(name));
    root->ownModule_ = std::make_unique<MetaModule>();
    return root;
}

MetaClass* MetaClass::owner() const {
    std::lock_guard<std::mutex> lock(treeMutex());
    return owner_;
}

MetaModule* MetaClass::module() const {
    std::lock_guard<std::mutex> lock(treeMutex());
    return moduleOfLocked(
        this, [](const MetaClass* c) { return c->owner_; },
        [](const MetaClass* c) { return c->ownModule_.get(); });
}

MetaClass& MetaClass::addClass(std::unique_ptr<MetaClass> child) {
    if (!child) {
        throw WireException("no class to add to \"" + name_ + "\"");
    }
    // Taken before the pointer is moved into children_, after which child is empty.
    MetaClass& added = *child;
    MetaModule* index = nullptr;
    {
        std::lock_guard<std::mutex> lock(treeMutex());
        if (child->owner_ != nullptr) {
            throw WireException("class \"" + child->name_ + "\" already has an owner");
        }
        child->owner_ = this;
        children_.push_back(std::move(child));
        index = moduleOfLocked(
            this, [](const MetaClass* c) { return c->owner_; },
            [](const MetaClass* c) { return c->ownModule_.get(); });
    }
    // Outside a rooted tree there is no index, and the class is merely attached.
    if (index != nullptr) {
        index->registerMetaClass(&added);
    }
    return added;
}

// Looks at direct children only. If two share a name, the one attached first is given.
MetaClass* MetaClass::findClass(const std::string& name) const {
    std::lock_guard<std::mutex> lock(treeMutex());
    for (const auto& child : children_) {
        if (child->name_ == name) {
            return child.get();
        }
    }
    return nullptr;
}

bool MetaClass::removeClass(const MetaClass* child) {
    // Declared outside the locked block, so the class is destroyed on return, once the tree lock
    // is free and its address has been used to clear the index entry.
    std::unique_ptr<MetaClass> removed;
    MetaModule* index = nullptr;
    {
        std::lock_guard<std::mutex> lock(treeMutex());
        const auto found = std::find_if(children_.begin(), children_.end(),
                                        [child](const std::unique_ptr<MetaClass>& c) { return c.get() == child; });
        if (found == children_.end()) {
            return false;
        }
        removed = std::move(*found);
        children_.erase(found);
        removed->owner_ = nullptr;
        index = moduleOfLocked(
            this, [](const MetaClass* c) { return c->owner_; },
            [](const MetaClass* c) { return c->ownModule_.get(); });
    }
    // A class that leaves the tree leaves its index too, so the index never
    // names a destroyed class.
    if (index != nullptr) {
        index->unregisterMetaClass(removed.get());
    }
    return true;
}

void MetaClass::addConstructor(Constructor constructor) {
    std::lock_guard<std::mutex> lock(mutex_);
    constructor_ = std::move(constructor);
}

void MetaClass::addMethod(const std::string& name, std::size_t argumentCount, Invoker invoker) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Replacing in place keeps the method's position in methodNames().
    for (auto& method : methods_) {
        if (method.name == name) {
            method.argumentCount = argumentCount;
            method.invoker = std::move(invoker);
            return;
        }
    }
    methods_.push_back(Method{name, argumentCount, std::move(invoker)});
}

// Concurrent first callers wait until the registrar has finished. If it throws, the flag stays
// unset and the next call runs it again. The registrar may call addMethod and addConstructor, as
// mutex_ is not held, but must not query, construct or invoke on this same class: that would
// re-enter the call_once and never complete.
void MetaClass::ensureMembers() {
    std::call_once(registered_, [this] {
        if (registrar_) {
            registrar_(*this);
        }
    });
}

bool MetaClass::hasConstructor() {
    ensureMembers();
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<bool>(constructor_);
}

std::vector<std::string> MetaClass::methodNames() {
    ensureMembers();
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    names.reserve(methods_.size());
    for (const auto& method : methods_) {
        names.push_back(method.name);
    }
    return names;
}

std::unique_ptr<IWire> MetaClass::construct(TSWindow* window, const WireCore::json& arguments) {
    ensureMembers();
    Constructor constructor;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied so that it runs unlocked and stays valid if addConstructor replaces it meanwhile.
        constructor = constructor_;
    }
    if (!constructor) {
        throw WireException("class \"" + name_ + "\" has no constructor");
    }
    return constructor(window, arguments);
}

// The arguments come by value because the typed invokers move them into the method's parameters.
// Whether object really is of this class is not tested here; the typed invokers do that with a
// dynamic_cast.
WireCore::json MetaClass::invoke(IWire& object, const std::string& method, std::vector<WireCore::json> arguments) {
    ensureMembers();
    Invoker invoker;
    std::size_t expected = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto found = std::find_if(methods_.begin(), methods_.end(),
                                        [&method](const Method& m) { return m.name == method; });
        if (found == methods_.end()) {
            throw WireException("class \"" + name_ + "\" has no method \"" + method + "\"");
        }
        invoker = found->invoker;
        expected = found->argumentCount;
    }
    // Must precede the call, since typed invokers index the vector by parameter position without a
    // bounds check. A two-parameter method called with one argument stops here.
    if (arguments.size() != expected) {
        throw WireException("method \"" + method + "\" takes " + std::to_string(expected) + " argument(s), got " +
                            std::to_string(arguments.size()));
    }
    return invoker(object, arguments);
}

// The index owns no class: the pointer holds only as long as the class's owner keeps it.
MetaClass* MetaModule::findClassByName(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = classes_.find(name);
    return found == classes_.end() ? nullptr : found->second;
}

// Searches by pointer rather than name. If a second class of the same name has taken over the
// entry, dropping the first finds nothing, gives false and leaves the second indexed.
bool MetaModule::unregisterMetaClass(const MetaClass* metaClass) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = classes_.begin(); it != classes_.end(); ++it) {
        if (it->second == metaClass) {
            classes_.erase(it);
            return true;
        }
    }
    return false;
}

void MetaModule::registerMetaClass(MetaClass* metaClass) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A later class of the same name takes over the entry.
    classes_[metaClass->name()] = metaClass;
}

std::vector<std::string> MetaModule::classNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> names;
    names.reserve(classes_.size());
    for (const auto& entry : classes_) {
        names.push_back(entry.first);
    }
    return names;
}

// Takes no ownership, so the class must outlive its time as the global one. Passing null returns
// to the default meta service.
void setGlobalMetaClass(MetaClass* metaClass) {
    globalMetaClass.store(metaClass);
}

MetaClass* getGlobalMetaClass() {
    // Loaded once, so the pointer tested is the one returned even if another thread sets a new one
    // in between.
    MetaClass* current = globalMetaClass.load();
    return current != nullptr ? current : wireGetDefaultMetaService();
}

} // namespace WireMeta

WireMeta::MetaClass* wireGetDefaultMetaService() {
    // Never destroyed: modules still loaded at process exit unregister their
    // classes from it during their own static destruction.
    static WireMeta::MetaClass* const service = WireMeta::MetaClass::createRoot("").release();
    return service;
}
