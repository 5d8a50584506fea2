#pragma once
// The first screen's texts, in Chinese or (UsePersian) in Persian, and the classifications of
// error messages into panel titles.
#include <string>
#include <string_view>

namespace Tavorine {

class StartupTexts {
 public:
  explicit StartupTexts(bool persian) : persian_(persian) {}
  bool persian() const { return persian_; }

  std::string GetCheckingVersionText() const;
  std::string GetLoadingText() const;
  std::string GetRestartText() const;
  std::string GetInitializingResourcesText() const;
  std::string GetCheckingResourcesText() const;
  std::string GetUpdatingResourcesText() const;
  std::string GetPreparingDownloadText() const;
  // progress 0..1, shown as a whole percent.
  std::string GetDownloadProgressText(float progress) const;
  std::string GetRetryingDownloadText(int retryCount, int maxRetries) const;
  std::string GetNetworkRetryText(int retryCount, int maxRetries) const;
  std::string GetDownloadFailedText(std::string_view errorMessage) const;
  std::string GetDownloadFailedAfterRetriesText() const;
  std::string GetDownloadCompleteText() const;
  std::string GetLoadingGameFilesText() const;
  std::string GetEnteringGameText() const;
  std::string GetLoadCompleteText() const;
  std::string GetUpdateText() const;
  std::string GetUpdateRequiredText() const;  // the update prompt's title
  std::string GetUiReferenceErrorMessage() const;
  std::string GetContentorixInitErrorMessage() const;
  std::string GetResourceUpdateErrorMessage() const;
  std::string GetCatalogUpdateErrorMessage(std::string_view errorMessage) const;
  std::string GetDownloadSizeErrorMessage(std::string_view errorMessage) const;
  std::string GetResourceDownloadErrorMessage() const;
  std::string GetAssemblyLoadErrorMessage() const;
  std::string GetMainSceneLoadErrorMessage(std::string_view error) const;

  // The version check's error text as a short cause.
  std::string GetInitializationErrorText(std::string_view error) const;
  // The error panel's title for a message.
  std::string GetErrorPanelText(std::string_view errorMessage) const;

 private:
  const char* Pick(const char* chinese, const char* persian) const { return persian_ ? persian : chinese; }
  bool persian_;
};

// Whether a download error may be retried: it names a network cause (case-insensitive).
bool IsNetworkError(std::string_view error);

}  // namespace Tavorine
