#!/usr/bin/env python3
"""Writes the project list of a large account, shaped as a real one is, to
standard output: the body bench/run serves for `projects` and resolution.

  bench/account_list.py COUNT

Every record has nine members: id, slug, name, status, type, region, branch,
created_at and updated_at, about 230 bytes in all (23 MB for 100,000). Names
are 10 to 60 characters; 8 in 100 of them go beyond ASCII, in turn accented
Latin, Cyrillic, Greek, Japanese, Arabic and one with an emoji. The same
COUNT always gives the same bytes. Ids are prj_gen000001 upwards, as in the simulator's generated
accounts, so that the last record is the simulator's last project too, whose
other answers bench/run captures; that record's slug is the simulator's,
load-test-NNNNNN, which the resolution rows name.
"""

import datetime
import json
import random
import sys

WORDS = ("Checkout", "Billing", "Analytics", "Marketing", "Gateway", "Search", "Inventory", "Payments",
         "Dashboard", "Admin", "Mobile", "Backend", "Frontend", "Notifications", "Reports", "Storefront",
         "Identity", "Media", "Pipeline", "Scheduler", "Docs", "Landing", "Partner", "Portal", "Worker",
         "Queue", "Service", "Staging", "Preview", "Internal", "Legacy", "Edge", "Realtime", "Ledger")
# Names beyond ASCII, by script: whole words of each, so that every name
# is one a person could have typed.
BEYOND_ASCII = (
    ("Café", "Ünö", "Bäckerei", "Zürich", "Crème", "Brûlée", "Señal", "Øresund", "Łódź", "Straße"),
    ("Магазин", "Север", "Отчёты", "Платежи", "Поиск", "Склад", "Новости", "Клиенты"),
    ("Αθηνά", "Ιστολόγιο", "Πληρωμές", "Αναζήτηση", "Αποθήκη", "Ειδήσεις", "Πελάτες"),
    ("東京", "ダッシュボード", "決済", "検索", "在庫", "ニュース", "顧客", "管理画面"),
    ("متجر", "القاهرة", "المدفوعات", "البحث", "المخزون", "الأخبار", "العملاء"),
    ("Launch", "Pad", "Rocket", "Orbit", "Mission", "Control", "Deck"),
)
# The last script's names start with an emoji.
EMOJI = "🚀"
STATUSES = ("live",) * 14 + ("failed", "new", "building", "deploying", "new", "live")
TYPES = ("web", "web", "worker", "static")
REGIONS = ("us-east-1", "eu-central-1", "ap-northeast-1", "eu-west-2", "us-west-2", "sa-east-1")
BRANCHES = ("main", "main", "main", "master", "develop", "release/2026.12", "production", "staging",
            "feature/checkout-v2")
# A fixed moment, so that the output never depends on when it is written.
EPOCH = datetime.datetime(2026, 12, 1, tzinfo=datetime.timezone.utc)
NAME_SHORTEST, NAME_LONGEST = 10, 60
BEYOND_ASCII_IN_100 = 8


def below(draw, n):
    """A number from 0 to n - 1. Made from random() alone, the one method
    whose numbers Python keeps the same for a seed across its versions."""
    return int(draw.random() * n)


def choice(draw, options):
    return options[below(draw, len(options))]


def name_of(draw):
    """Words until the name reaches its length (10 to 60 characters, most of
    them short), cut back to 60 where the last word overshoots."""
    beyond = below(draw, 100) < BEYOND_ASCII_IN_100
    script = below(draw, len(BEYOND_ASCII))
    words = BEYOND_ASCII[script] if beyond else WORDS
    # The smallest of three draws: short names are the common ones.
    span = NAME_LONGEST - NAME_SHORTEST + 1
    length = NAME_SHORTEST + min(below(draw, span), below(draw, span), below(draw, span))
    name = EMOJI if beyond and script == len(BEYOND_ASCII) - 1 else ""
    while len(name) < length:
        name = (name + " " if name else "") + choice(draw, words)
    return name[:NAME_LONGEST].rstrip()


def moment(draw, before_days):
    seconds = below(draw, 400 * 86400) + before_days * 86400
    return (EPOCH - datetime.timedelta(seconds=seconds)).strftime("%Y-%m-%dT%H:%M:%SZ")


def record(index, count, draw):
    name = name_of(draw)
    slug_word = choice(draw, WORDS).lower()
    return {
        "id": f"prj_gen{index:06d}",
        "slug": f"load-test-{index:06d}" if index == count else f"{slug_word}-{index:06d}",
        "name": name,
        "status": choice(draw, STATUSES),
        "type": choice(draw, TYPES),
        "region": choice(draw, REGIONS),
        "branch": choice(draw, BRANCHES),
        "created_at": moment(draw, 400),
        "updated_at": moment(draw, 0),
    }


def account_list(count):
    # One stream from a fixed seed.
    draw = random.Random(20261201)
    return json.dumps([record(i, count, draw) for i in range(1, count + 1)], ensure_ascii=False,
                      separators=(",", ":")).encode("utf-8")


def main(arguments):
    if len(arguments) != 1 or not arguments[0].isdigit() or int(arguments[0]) < 1:
        print("usage: bench/account_list.py COUNT", file=sys.stderr)
        return 2
    sys.stdout.buffer.write(account_list(int(arguments[0])))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
