#include "gui/platform/qt_sound_player.h"

#include <QSoundEffect>
#include <QThread>
#include <QUrl>

#include <system_error>

namespace tickvane {

QtSoundPlayer::QtSoundPlayer(std::filesystem::path folder, QObject* parent)
    : QObject(parent)
    , folder(std::move(folder))
{
}

QtSoundPlayer::~QtSoundPlayer() = default;

void QtSoundPlayer::Play(const std::string& fileName)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, fileName] { PlayHere(fileName); }, Qt::QueuedConnection);
        return;
    }
    PlayHere(fileName);
}

void QtSoundPlayer::PlayHere(const std::string& fileName)
{
    auto found = effects.find(fileName);
    if (found == effects.end()) {
        const std::filesystem::path path = folder / fileName;
        std::error_code error;
        if (fileName.empty() || !std::filesystem::is_regular_file(path, error))
            return;
        auto effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path.string())));
        found = effects.emplace(fileName, std::move(effect)).first;
    }
    QSoundEffect& effect = *found->second;
    // A sound asked for again while it plays starts over rather than being dropped.
    if (effect.isPlaying())
        effect.stop();
    effect.play();
}

const QSoundEffect* QtSoundPlayer::EffectFor(const std::string& fileName) const
{
    const auto found = effects.find(fileName);
    return found == effects.end() ? nullptr : found->second.get();
}

} // namespace tickvane
