common text, included
