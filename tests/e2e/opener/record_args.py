"""The recording URL handler of the end-to-end tests: appends its arguments
(after the record file) as one JSON line to the record file. xdg-open runs it
through a desktop file that the test makes the default handler.

    record_args.py RECORD_FILE ARG...
"""

import json
import sys

with open(sys.argv[1], "a", encoding="utf-8") as f:
    f.write(json.dumps(sys.argv[2:]) + "\n")
