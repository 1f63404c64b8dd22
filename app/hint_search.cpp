#include "app/hint_search.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace app {

HintSearch::HintSearch(QObject* parent)
    : QObject(parent), generation_(std::make_shared<std::atomic<unsigned>>(0)) {}

HintSearch::~HintSearch() {
    cancel();
}

void HintSearch::start(const game::Table& position,
                       std::function<void(const game::Solution&)> done) {
    const unsigned mine = ++*generation_;
    running_ = true;
    QPointer<HintSearch> self(this);
    QThreadPool::globalInstance()->start(
        [position, mine, generation = generation_, self, done = std::move(done)] {
            game::Solution solution = game::solve(position);
            if (generation->load() != mine) {
                return;  // the table moved on: nobody waits for this one
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, mine, generation, done, solution = std::move(solution)] {
                    if (self == nullptr || generation->load() != mine) {
                        return;
                    }
                    self->running_ = false;
                    done(solution);
                },
                Qt::QueuedConnection);
        });
}

void HintSearch::cancel() {
    ++*generation_;
    running_ = false;
}

}  // namespace app
