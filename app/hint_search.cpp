#include "app/hint_search.h"

#include <QCoreApplication>
#include <QMetaObject>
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
    QThreadPool::globalInstance()->start(
        [position, mine, generation = generation_, done = std::move(done)] {
            game::Solution solution = game::solve(position);
            if (generation->load() != mine) {
                return;  // the table moved on: nobody waits for this one
            }
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [mine, generation, done, solution = std::move(solution)] {
                    // A cancel, a newer search or this object's end moved the
                    // count on.
                    if (generation->load() != mine) {
                        return;
                    }
                    done(solution);
                },
                Qt::QueuedConnection);
        });
}

void HintSearch::cancel() {
    ++*generation_;
}

}  // namespace app
