"""A capture step's settings: the description's values over the step's defaults."""


def checked(params, defaults, name):
    """`params` over `defaults`; a key the defaults do not name is refused, so
    that a misspelt setting cannot pass unnoticed as its default."""
    unknown = set(params) - set(defaults)
    if unknown:
        raise ValueError(f"{name}: unknown setting {', '.join(sorted(unknown))}")
    return {**defaults, **params}
