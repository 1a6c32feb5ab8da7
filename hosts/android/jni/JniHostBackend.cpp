/*
 * Passes the game's store and host requests to static Java methods listed in kHostMethods. The
 * public methods are mostly thin: callVoid serves those without a result, callAmount those that
 * return a number, and easyJavaStringCall does the same steps itself for text. A call that cannot
 * be made or that throws ends as nothing, 0 or an empty string, so callers never see a Java error.
 */
#include "hosts/android/jni/JniHostBackend.h"

#include "hosts/android/jni/JniErrors.h"
#include "hosts/android/jni/JniStrings.h"

using jninames::HostMethod;
using jninames::kHostMethods;

JniHostBackend::JniHostBackend(JavaVM* vm, JNIEnv* env)
    : methods_(vm, env, kHostMethods, HostMethod::kCount, "host") {}

// The two pointers pick the Java signature: a flag gives one boolean, else a text gives one
// string, and with both null there are no arguments. A flag wins over a text, so pass at most one.
// JNI does not check arguments against the signature, so the choice must match the method's entry
// in kHostMethods.
void JniHostBackend::callVoid(HostMethod::Id method, const std::string* text,
                              const jboolean* flag) {
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return;
    jclass owner = methods_.owner(method);
    jmethodID id = methods_.id(method);
    if (flag != nullptr) {
        env->CallStaticVoidMethod(owner, id, *flag);
    } else if (text != nullptr) {
        LocalRef argument(env, jnistrings::toJava(env, *text));
        if (argument.get() == nullptr) return;
        env->CallStaticVoidMethod(owner, id, argument.get());
    } else {
        env->CallStaticVoidMethod(owner, id);
    }
    // The name is read straight from the table by id, so the entries must stay in the order of
    // HostMethod.
    clearPendingException(env, kHostMethods[method].name);
}

// A null amount calls the Java method with the item alone; otherwise the amount follows as a
// second argument. 0 is returned on failure as well as for a true zero, so the result alone does
// not tell them apart.
int64_t JniHostBackend::callAmount(HostMethod::Id method, const std::string& itemId,
                                   const int64_t* amount) {
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return 0;
    jclass owner = methods_.owner(method);
    jmethodID id = methods_.id(method);
    LocalRef item(env, jnistrings::toJava(env, itemId));
    if (item.get() == nullptr) return 0;
    // Variadic arguments are not converted to the Java type, so the amount is made a jlong
    // explicitly.
    const jlong result = amount != nullptr
                             ? env->CallStaticLongMethod(owner, id, item.get(), jlong{*amount})
                             : env->CallStaticLongMethod(owner, id, item.get());
    // The exception check comes before the result is used, because a call that threw returns no
    // meaningful number.
    if (clearPendingException(env, kHostMethods[method].name)) return 0;
    return result;
}

void JniHostBackend::initialize(bool enable) {
    const jboolean flag = enable ? JNI_TRUE : JNI_FALSE;
    // callVoid uses the pointer only during the call, so the address of a local is enough.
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
    const HostMethod::Id method = HostMethod::kEasyJavaStringCall;
    JNIEnv* env = methods_.envFor(method);
    if (env == nullptr) return {};
    LocalRef argument(env, jnistrings::toJava(env, action));
    if (argument.get() == nullptr) return {};
    LocalRef result(env, env->CallStaticObjectMethod(methods_.owner(method), methods_.id(method),
                                                     argument.get()));
    // Checked before the reference is read as a string: after a throw there is no valid result,
    // and converting it would need JNI calls that are not allowed with an exception pending.
    if (clearPendingException(env, "easyJavaStringCall")) return {};
    return jnistrings::fromJava(env, static_cast<jstring>(result.get()));
}

int64_t JniHostBackend::getCurrencyBalance(const std::string& itemId) {
    return callAmount(HostMethod::kGetCurrencyBalance, itemId, nullptr);
}

int64_t JniHostBackend::addCurrencyAmount(const std::string& itemId, int64_t amount) {
    // Passing the address, even of a zero amount, selects the two-argument form; the balance query
    // above passes nullptr for the other one.
    return callAmount(HostMethod::kAddCurrencyAmount, itemId, &amount);
}

int64_t JniHostBackend::removeCurrencyAmount(const std::string& itemId, int64_t amount) {
    return callAmount(HostMethod::kRemoveCurrencyAmount, itemId, &amount);
}
