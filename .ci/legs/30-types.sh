#!/bin/bash
# budget: 120
# index.d.ts under tsc --strict (the pinned TypeScript of packages/core/tools/types), with usage.ts
# there and the TypeScript examples of the user's guide.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash packages/core/tools/types/check.sh
