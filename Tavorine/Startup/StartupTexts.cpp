/*
 * Builds the status lines, error messages and titles of the first screen. Pick chooses between two
 * literals by the flag set at construction, and Fill puts numbers into the texts that have
 * placeholders. GetErrorPanelText works backwards: it finds the kind of a finished message by
 * looking for phrases that the message getters here put in, so the wording of those getters and
 * its search words must change together. GetInitializationErrorText and IsNetworkError search
 * error text in the same way, through ContainsAny.
 */
#include "Tavorine/Startup/StartupTexts.h"

#include <cmath>
#include <initializer_list>

namespace Tavorine {
namespace {

// Plain substring search, byte for byte: case counts, and a word also matches inside a longer one.
// One hit is enough, so the order of the words does not matter.
bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> words) {
  for (auto w : words)
    if (text.find(w) != std::string_view::npos) return true;
  return false;
}

// Replaces every {0} with a and every {1} with b, in one pass over the pattern, so inserted digits
// are never scanned again. "{0}/{1}" with 2 and 5 gives "2/5". Other bytes are copied one at a
// time, which keeps UTF-8 text whole.
std::string Fill(std::string_view pattern, long a, long b) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // compare clips the length at the end of the pattern, so a lone '{' in the last place is
    // compared as one character, fails to match and is copied as it is.
    if (pattern.compare(i, 3, "{0}") == 0) {
      out += std::to_string(a);
      // Skips two of the three placeholder characters; the loop's own ++i takes the third.
      i += 2;
    } else if (pattern.compare(i, 3, "{1}") == 0) {
      out += std::to_string(b);
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

}  // namespace

std::string StartupTexts::GetCheckingVersionText() const { return Pick("正在检查版本...", "در حال بررسی نسخه..."); }
std::string StartupTexts::GetLoadingText() const { return Pick("正在加载...", "در حال بارگذاری..."); }
std::string StartupTexts::GetRestartText() const { return Pick("重启", "راهاندازی مجدد"); }
std::string StartupTexts::GetInitializingResourcesText() const {
  return Pick("正在初始化资源...", "در حال آمادهسازی منابع...");
}
std::string StartupTexts::GetCheckingResourcesText() const {
  return Pick("正在检查资源更新...", "در حال بررسی بهروزرسانی منابع...");
}
std::string StartupTexts::GetUpdatingResourcesText() const { return Pick("正在更新资源...", "در حال بهروزرسانی منابع..."); }
std::string StartupTexts::GetPreparingDownloadText() const {
  return Pick("正在准备下载...", "در حال آمادهسازی دانلود...");
}

std::string StartupTexts::GetDownloadProgressText(float progress) const {
  // Whole percent, halves away from zero.
  const long percent = std::lround(double(progress) * 100.0);
  // A progress of 0.125 gives 12.5 and so shows 13%. The pattern has no {1}, so the final 0 is
  // never shown. Values outside 0..1 are not clamped here.
  return Fill(Pick("正在下载: {0}%", "در حال دانلود: {0}%"), percent, 0);
}

std::string StartupTexts::GetRetryingDownloadText(int retryCount, int maxRetries) const {
  return Fill(Pick("下载失败，正在第 {0}/{1} 次重试...", "دانلود ناموفق بود، در حال تلاش مجدد {0}/{1}..."), retryCount,
              maxRetries);
}

std::string StartupTexts::GetNetworkRetryText(int retryCount, int maxRetries) const {
  return Fill(Pick("网络错误，重试 {0}/{1}...", "خطای شبکه، تلاش مجدد {0}/{1}..."), retryCount, maxRetries);
}

std::string StartupTexts::GetDownloadFailedText(std::string_view errorMessage) const {
  // The prefix comes from Pick as a const char*, so the view is turned into a std::string to make
  // the + a string concatenation.
  return Pick("下载失败: ", "دانلود ناموفق بود: ") + std::string(errorMessage);
}

std::string StartupTexts::GetDownloadFailedAfterRetriesText() const {
  return Pick("多次重试后下载仍失败，请检查网络后重启游戏",
              "دانلود پس از چندین بار تلاش مجدد همچنان ناموفق بود، لطفاً شبکه را بررسی کرده و بازی را دوباره راهاندازی "
              "کنید");
}

std::string StartupTexts::GetDownloadCompleteText() const { return Pick("下载完成！", "دانلود کامل شد!"); }
std::string StartupTexts::GetLoadingGameFilesText() const {
  return Pick("正在加载游戏文件...", "در حال بارگذاری فایلهای بازی...");
}
std::string StartupTexts::GetEnteringGameText() const { return Pick("正在进入游戏...", "در حال ورود به بازی..."); }
std::string StartupTexts::GetLoadCompleteText() const { return Pick("加载完成", "بارگذاری کامل شد"); }
std::string StartupTexts::GetUpdateText() const { return Pick("跳转更新", "رفتن به بهروزرسانی"); }
std::string StartupTexts::GetUpdateRequiredText() const {
  return Pick("游戏需要下载新客户端", "لطفاً نسخه جدید بازی را دانلود کنید");
}
std::string StartupTexts::GetUiReferenceErrorMessage() const {
  return Pick("热更新界面引用不完整，无法启动更新流程",
              "ارجاعهای رابط کاربری بهروزرسانی ناقص است و فرایند بهروزرسانی نمیتواند آغاز شود");
}
std::string StartupTexts::GetContentorixInitErrorMessage() const {
  return Pick("Contentorix 初始化失败，请检查网络或重启游戏",
              "راهاندازی Contentorix ناموفق بود، لطفاً شبکه را بررسی کرده یا بازی را دوباره راهاندازی کنید");
}
std::string StartupTexts::GetResourceUpdateErrorMessage() const {
  return Pick("检查资源更新失败，且无本地缓存，请检查网络",
              "بررسی بهروزرسانی منابع ناموفق بود و کش محلی نیز موجود نیست، لطفاً شبکه را بررسی کنید");
}
std::string StartupTexts::GetCatalogUpdateErrorMessage(std::string_view errorMessage) const {
  return Pick("Catalog 更新失败: ", "بهروزرسانی Catalog ناموفق بود: ") + std::string(errorMessage);
}
std::string StartupTexts::GetDownloadSizeErrorMessage(std::string_view errorMessage) const {
  return Pick("获取下载大小失败: ", "دریافت حجم دانلود ناموفق بود: ") + std::string(errorMessage);
}
std::string StartupTexts::GetResourceDownloadErrorMessage() const {
  return Pick("资源下载失败，请检查网络后重启游戏",
              "دانلود منابع ناموفق بود، لطفاً شبکه را بررسی کرده و بازی را دوباره راهاندازی کنید");
}
std::string StartupTexts::GetAssemblyLoadErrorMessage() const {
  return Pick("热更程序集或 AOT 元数据加载失败，更新流程已中止",
              "بارگذاری اسمبلیهای بهروزرسانی گرم یا فراداده AOT ناموفق بود و فرایند بهروزرسانی متوقف شد");
}
std::string StartupTexts::GetMainSceneLoadErrorMessage(std::string_view error) const {
  std::string out = Pick("主场景加载失败", "بارگذاری صحنه اصلی ناموفق بود");
  // Without a cause the sentence stands alone, with no dangling colon.
  if (!error.empty()) out += ": " + std::string(error);
  return out;
}

// The first matching row wins: an error that names both "network" and "version" is shown as a
// network fault. Text that matches no row gets the general start-up failure.
std::string StartupTexts::GetInitializationErrorText(std::string_view error) const {
  if (ContainsAny(error, {"网络", "network", "connection"})) return Pick("网络异常", "خطای شبکه");
  if (ContainsAny(error, {"版本", "version"})) return Pick("版本检查失败", "خطای بررسی نسخه");
  if (ContainsAny(error, {"设备", "device"})) return Pick("设备验证失败", "خطای شناسایی دستگاه");
  return Pick("游戏初始化失败", "خطای راهاندازی بازی");
}

// Both languages' phrases are tried whatever persian_ says; the flag only picks the language of
// the title. The rows run from top to bottom and the first hit decides, so their order is part of
// the result.
std::string StartupTexts::GetErrorPanelText(std::string_view m) const {
  if (m.empty()) return Pick("游戏更新失败", "خطا در بهروزرسانی بازی");
  // Must stay above the Contentorix row: the Persian resource download message also tells the
  // player to restart, with the very word that row looks for, and would otherwise get the
  // initialization title.
  if (ContainsAny(m, {"资源下载", "دانلود منابع"})) return Pick("资源下载失败", "دانلود منابع ناموفق بود");
  if (ContainsAny(m, {"获取下载大小", "دریافت حجم دانلود"})) return Pick("获取下载大小失败", "دریافت حجم دانلود ناموفق بود");
  // "Catalog" is left untranslated in both versions of the message, so one word serves both.
  if (ContainsAny(m, {"Catalog"})) return Pick("资源更新失败", "بهروزرسانی منابع ناموفق بود");
  if (ContainsAny(m, {"主场景", "صحنه اصلی"})) return Pick("场景加载失败", "بارگذاری صحنه ناموفق بود");
  if (ContainsAny(m, {"程序集", "اسمبلی"})) return Pick("游戏文件加载失败", "بارگذاری فایلهای بازی ناموفق بود");
  if (ContainsAny(m, {"检查资源", "بررسی بهروزرسانی منابع"})) return Pick("检查资源失败", "بررسی منابع ناموفق بود");
  if (ContainsAny(m, {"Contentorix", "راهاندازی"})) return Pick("游戏初始化失败", "راهاندازی بازی ناموفق بود");
  if (ContainsAny(m, {"界面引用", "ارجاعهای رابط کاربری"})) return Pick("界面初始化失败", "راهاندازی رابط کاربری ناموفق بود");
  return Pick("游戏更新失败", "خطا در بهروزرسانی بازی");
}

bool IsNetworkError(std::string_view error) {
  if (error.empty()) return false;
  std::string lower(error);
  // Only ASCII letters are lowered, independent of the locale, and the bytes of UTF-8 text stay as
  // they are. The words searched for below must therefore be written in lower case. "Connection
  // reset" matches through "connection"; "HTTP 404" matches nothing and is not retried.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return ContainsAny(lower, {"curl", "timeout", "network", "connection", "host", "unreachable", "transfer closed",
                             "socket"});
}

}  // namespace Tavorine
