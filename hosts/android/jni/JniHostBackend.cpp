#include "hosts/android/jni/JniHostBackend.h"

#include <cstring>

#include "engine/base/Log.h"
#include "hosts/android/jni/JniErrors.h"
#include "hosts/android/jni/JniStrings.h"

using jninames::HostMethod;
using jninames::kHostMethods;

namespace {

const char* shortName(const char* className) {
    const char* slash = std::strrchr(className, '/');
    return slash ? slash + 1 : className;
}

// A local reference freed when the scope ends.
class LocalRef {
  public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_ != nullptr) env_->DeleteLocalRef(ref_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return ref_; }

  private:
    JNIEnv* env_;
    jobject ref_;
};

}  // namespace

JniHostBackend::JniHostBackend(JavaVM* vm, JNIEnv* env)
    : vm_(vm), gameThread_(std::this_thread::get_id()) {
    const char* classNames[2] = {jninames::kHostStore, jninames::kHostInventory};
    for (int c = 0; c < 2; ++c) {
        jclass local = env->FindClass(classNames[c]);
        if (local == nullptr) {
            env->ExceptionClear();
            engine::log("host: the class %s is missing; its calls are skipped", classNames[c]);
            continue;
        }
        classes_[c] = static_cast<jclass>(env->NewGlobalRef(local));
        env->DeleteLocalRef(local);
    }
    for (int m = 0; m < HostMethod::kCount; ++m) {
        const HostMethod& wanted = kHostMethods[m];
        jclass owner = classes_[std::strcmp(wanted.className, jninames::kHostStore) == 0 ? 0 : 1];
        if (owner == nullptr) continue;
        jmethodID id = env->GetStaticMethodID(owner, wanted.name, wanted.signature);
        if (id == nullptr) {
            env->ExceptionClear();
            engine::log("host: %s.%s %s is missing; its calls are skipped",
                        shortName(wanted.className), wanted.name, wanted.signature);
            continue;
        }
        methods_[m] = Method{owner, id};
    }
}

void JniHostBackend::release(JNIEnv* env) {
    for (jclass& owner : classes_) {
        if (owner != nullptr) env->DeleteGlobalRef(owner);
        owner = nullptr;
    }
    for (Method& method : methods_) method = Method{};
}

JNIEnv* JniHostBackend::envFor(HostMethod::Id method) {
    if (methods_[method].id == nullptr) return nullptr;
    if (std::this_thread::get_id() != gameThread_) {
        engine::log("host: %s called off the game's thread; skipped", kHostMethods[method].name);
        return nullptr;
    }
    JNIEnv* env = nullptr;
    if (vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK) {
        engine::log("host: %s called on a thread the JVM does not know; skipped",
                    kHostMethods[method].name);
        return nullptr;
    }
    return env;
}

void JniHostBackend::callVoid(HostMethod::Id method, const std::string* text,
                              const jboolean* flag) {
    JNIEnv* env = envFor(method);
    if (env == nullptr) return;
    const Method& target = methods_[method];
    if (flag != nullptr) {
        env->CallStaticVoidMethod(target.owner, target.id, *flag);
    } else if (text != nullptr) {
        LocalRef argument(env, jnistrings::toJava(env, *text));
        if (argument.get() == nullptr) return;
        env->CallStaticVoidMethod(target.owner, target.id, argument.get());
    } else {
        env->CallStaticVoidMethod(target.owner, target.id);
    }
    clearPendingException(env, kHostMethods[method].name);
}

int64_t JniHostBackend::callAmount(HostMethod::Id method, const std::string& itemId,
                                   const int64_t* amount) {
    JNIEnv* env = envFor(method);
    if (env == nullptr) return 0;
    const Method& target = methods_[method];
    LocalRef item(env, jnistrings::toJava(env, itemId));
    if (item.get() == nullptr) return 0;
    const jlong result =
        amount != nullptr
            ? env->CallStaticLongMethod(target.owner, target.id, item.get(), jlong{*amount})
            : env->CallStaticLongMethod(target.owner, target.id, item.get());
    if (clearPendingException(env, kHostMethods[method].name)) return 0;
    return result;
}

void JniHostBackend::initialize(bool enable) {
    const jboolean flag = enable ? JNI_TRUE : JNI_FALSE;
    callVoid(HostMethod::kInitialize, nullptr, &flag);
}

void JniHostBackend::storeOpening() { callVoid(HostMethod::kStoreOpening, nullptr, nullptr); }

void JniHostBackend::buyCurrencyPack(const std::string& productId) {
    callVoid(HostMethod::kBuyCurrencyPack, &productId, nullptr);
}

void JniHostBackend::getTapjoyFreeCash() {
    callVoid(HostMethod::kGetTapjoyFreeCash, nullptr, nullptr);
}

void JniHostBackend::easyJavaCall(const std::string& action) {
    callVoid(HostMethod::kEasyJavaCall, &action, nullptr);
}

std::string JniHostBackend::easyJavaStringCall(const std::string& action) {
    JNIEnv* env = envFor(HostMethod::kEasyJavaStringCall);
    if (env == nullptr) return {};
    const Method& target = methods_[HostMethod::kEasyJavaStringCall];
    LocalRef argument(env, jnistrings::toJava(env, action));
    if (argument.get() == nullptr) return {};
    LocalRef result(env, env->CallStaticObjectMethod(target.owner, target.id, argument.get()));
    if (clearPendingException(env, "easyJavaStringCall")) return {};
    return jnistrings::fromJava(env, static_cast<jstring>(result.get()));
}

int64_t JniHostBackend::getCurrencyBalance(const std::string& itemId) {
    return callAmount(HostMethod::kGetCurrencyBalance, itemId, nullptr);
}

int64_t JniHostBackend::addCurrencyAmount(const std::string& itemId, int64_t amount) {
    return callAmount(HostMethod::kAddCurrencyAmount, itemId, &amount);
}

int64_t JniHostBackend::removeCurrencyAmount(const std::string& itemId, int64_t amount) {
    return callAmount(HostMethod::kRemoveCurrencyAmount, itemId, &amount);
}
