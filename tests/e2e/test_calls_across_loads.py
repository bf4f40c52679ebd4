"""Calls left in flight when the page goes: a short run of the soak's page.
Each load ends with a burst of calls still running, over the ipc scheme (a
reload cuts those requests off) and over the message transport (the test kills
the content process); the next load plants callbacks under the burst's ids,
and nothing may ever run them there. Every other call of every load is
answered exactly once."""

import soak_calls


class CallsAcrossLoadsTest(soak_calls.SoakTest):
    CALLS = 1200
    RELOAD_EVERY = 300
    KILL_EVERY = 600
    CHECK_RESOURCES = False
